#pragma once
// The time a serial line needs for its bytes: at 115200 baud with 10 bits a byte (start, 8 data,
// stop) one byte takes about 86.8 microseconds, and a byte cannot start before the one ahead of it
// has left. Pure arithmetic on a clock the caller passes, so that it can be checked from a table.
#include <QtGlobal>

class LinePacer {
public:
    static constexpr int kBitsPerByte = 10;

    explicit LinePacer(int baud = 115200) : byteNs(kBitsPerByte * 1000000000LL / baud) {}

    qint64 nsPerByte() const { return byteNs; }
    // `count` bytes handed to the line at `nowNs`: when the last of them has crossed it.
    qint64 schedule(qint64 nowNs, int count) {
        freeAtNs = qMax(freeAtNs, nowNs) + byteNs * count;
        return freeAtNs;
    }

private:
    qint64 byteNs;
    qint64 freeAtNs = 0;
};
