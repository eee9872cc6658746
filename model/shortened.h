#pragma once
// What a refusal quotes from outside (a cell of pasted rows, a token of a file, a member's name) is
// shortened here, in every reader alike, so that the text a user gave can never decide how long a
// message is, nor write control characters to a console or a toast.
#include <QString>
#include <QStringView>
#include <string>

// The characters of a quoted text shown before it is cut.
constexpr int kShownHead = 32;

// `text` with each character that is not printable (a control character, a line feed) as "?";
// when longer than `head` characters, only its first `head` followed by an ellipsis and its length:
// "000000… (30000004 characters)". At most head + 30 characters, whatever the text; only what is
// shown is looked at beyond counting.
QString shortened(QStringView text, int head = kShownHead);
// The same for UTF-8 bytes (a JSON reader's token), converting no more than what is shown; the
// length counts characters, an ill-formed byte as one.
QString shortened(const std::string& utf8, int head = kShownHead);

// The longest message shortenedJsonError gives.
constexpr int kJsonErrorLength = 170;

// A JSON reader's message ("[json.exception.parse_error.101] parse error at line 1, column 9:
// syntax error while parsing value - invalid literal; last read: '<the token>'; expected ...", or
// "... number overflow parsing '<the number>'") without the words for programmers (the bracketed
// name, "syntax error while parsing value - "), the token it quotes shortened to 20 characters,
// and at most kJsonErrorLength characters long.
QString shortenedJsonError(const std::string& what);
