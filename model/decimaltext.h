#pragma once
// Whole numbers written straight into a byte buffer: the writers of a full list write over a
// million of them, and a QString::number for each costs an allocation and a copy.
#include <QByteArray>

namespace decimaltext {

inline void append(QByteArray& out, int value) {
    char digits[12];
    char* const end = digits + sizeof digits;
    char* p = end;
    unsigned int rest = value < 0 ? 0u - static_cast<unsigned int>(value) : static_cast<unsigned int>(value);
    do {
        *--p = static_cast<char>('0' + rest % 10);
        rest /= 10;
    } while (rest != 0);
    if (value < 0) *--p = '-';
    out.append(p, static_cast<int>(end - p));
}

}  // namespace decimaltext
