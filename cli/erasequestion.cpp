/*
 * Decides whether an erase must be confirmed, then asks and turns the typed line into 0 (go on) or
 * the Declined status. asksBeforeErasing is the gate to test first; confirmErase does not repeat
 * that test. The words that mean yes come from the language table, and saysYes compares the answer
 * with them.
 */
#include "cli/erasequestion.h"

#include <QStringList>

#include "cli/toolio.h"

namespace cli {

bool asksBeforeErasing(const Options& o, bool inputIsTerminal) {
    const bool erases = o.command == Command::Erase || o.command == Command::EraseAll;
    return erases && !o.yes && inputIsTerminal;
}

// With "y|yes", the line " YES\n" is trimmed to "YES" and matches the second word. Whole words are
// compared, so "ye" is a no.
bool saysYes(const QString& answer, const QString& yesWords) {
    const QString typed = answer.trimmed();
    if (typed.isEmpty()) return false;
    const QStringList words = yesWords.split(QLatin1Char('|'), Qt::SkipEmptyParts);
    for (const QString& word : words) {
        if (typed.compare(word.trimmed(), Qt::CaseInsensitive) == 0) return true;
    }
    return false;
}

int confirmErase(ToolIo& io, const Options& o, std::FILE* input) {
    QString question;
    if (o.command == Command::Erase)
        question = io.text("cli_ask_erase", {QString::number(o.slot)});
    else
        question = io.text(o.all ? "cli_ask_erase_all_robots" : "cli_ask_erase_all");
    io.writeTerminal(question + QLatin1Char(' ') + io.text("cli_ask_yes_no") + QLatin1Char(' '));
    char line[256];
    const bool read = std::fgets(line, sizeof line, input) != nullptr;
    // End of input (Ctrl-D) leaves the cursor after the question.
    if (!read) io.writeTerminal(QStringLiteral("\n"));
    if (read && saysYes(QString::fromLocal8Bit(line), io.text("cli_answer_yes"))) return 0;
    return io.fail(Failure::Declined, io.text("cli_erase_declined"));
}

}  // namespace cli
