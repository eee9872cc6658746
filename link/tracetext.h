#pragma once
// What a trace line quotes of a received chunk: its start, up to about 200 bytes, and how much was
// left out, so that a device that never stops talking cannot fill the disk through the console.
#include <QByteArray>
#include <QString>

namespace tracetext {

constexpr int kQuotedBytes = 200;
constexpr int kQuotedHexBytes = 64;

// The text itself when its UTF-8 form holds at most `maxBytes` bytes; otherwise its first whole
// characters within them and " ... [N more bytes]":
// quoted("A|7400&" x 100) -> "A|7400&A|7400&...A|74 ... [500 more bytes]".
QString quoted(const QString& text, int maxBytes = kQuotedBytes);

// The bytes in hexadecimal, space-separated ("c3 28"), at most `maxBytes` of them and then
// " ... [N more bytes]": for what is not text.
QString quotedHex(const QByteArray& bytes, int maxBytes = kQuotedHexBytes);

}  // namespace tracetext
