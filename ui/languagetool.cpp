#include "ui/languagetool.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <system_error>

#include "ui/logging.h"

namespace {

// The executable's own directory, found without a QCoreApplication: the tables may be asked for
// while the program is still loading, before the application object exists.
QString executableDir() {
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return QString();
    return QFileInfo(QString::fromStdString(exe.string())).absolutePath();
}

bool holdsLanguageFolder(const QString& dir) {
    return !dir.isEmpty() && QFileInfo(QDir(dir).filePath(QStringLiteral("language"))).isDir();
}

QString findBaseDir() {
    const QString exeDir = executableDir();
    QStringList candidates;
    if (!exeDir.isEmpty()) {
        candidates << exeDir;                                                          // build tree
        // The build tree keeps each program in its folder's directory (build/app, build/cli).
        candidates << QDir::cleanPath(exeDir + QStringLiteral("/.."));
        candidates << QDir::cleanPath(exeDir + QStringLiteral("/../share/vantorik"));  // installed
    }
#ifdef VANTORIK_INSTALL_DATADIR
    candidates << QStringLiteral(VANTORIK_INSTALL_DATADIR);
#endif
    for (const QString& dir : candidates) {
        if (holdsLanguageFolder(dir)) return dir;
    }
    return QDir::currentPath();  // run from the source tree
}

const QString& baseDir() {
    static const QString dir = findBaseDir();
    return dir;
}

}  // namespace

const LanguageTool::Table& LanguageTool::cnList() {
    static const Table table = initLanguage(QStringLiteral("cn"));
    return table;
}

const LanguageTool::Table& LanguageTool::enList() {
    static const Table table = initLanguage(QStringLiteral("en"));
    return table;
}

QString LanguageTool::resource_path(const QString& relative) {
    return QDir::cleanPath(QDir(baseDir()).filePath(relative));
}

LanguageTool::Table LanguageTool::initLanguage(const QString& code) {
    // The code becomes part of a file name; anything but a plain word must not reach the disk.
    static const QRegularExpression plainCode(QStringLiteral("^[A-Za-z0-9_-]+$"));
    if (!plainCode.match(code).hasMatch()) {
        qCWarning(lcUi).noquote() << "language: invalid language code" << code;
        return Table();
    }
    const QString path = resource_path(QStringLiteral("language/%1.json").arg(code));
    const Table table = loadTable(path);
    QStringList shown;
    for (const auto& member : table) shown << member.first + QStringLiteral(": ") + member.second;
    qCDebug(lcUi).noquote() << "language" << code << "(" + path + "):"
                            << "{" + shown.join(", ") + "}";
    return table;
}

LanguageTool::Table LanguageTool::loadTable(const QString& path) {
    Table table;
    QFile file(path);
    if (!file.exists()) {
        qCWarning(lcUi).noquote() << "language: file not found:" << path;
        return table;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcUi).noquote() << "language: cannot read" << path + ":" << file.errorString();
        return table;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        qCWarning(lcUi).noquote() << "language: cannot read" << path + ":" << file.errorString();
        return table;
    }
    return parseTable(bytes, path);
}

LanguageTool::Table LanguageTool::parseTable(const QByteArray& bytes, const QString& source) {
    Table table;
    nlohmann::ordered_json doc;
    try {
        doc = nlohmann::ordered_json::parse(bytes.constData(), bytes.constData() + bytes.size());
    } catch (const nlohmann::json::exception& e) {
        qCWarning(lcUi).noquote() << "language: cannot parse" << source + ":" << e.what();
        return table;
    }
    if (!doc.is_object()) {
        qCWarning(lcUi).noquote() << "language: cannot parse"
                                  << source + ": the top level is not a JSON object but" << doc.type_name();
        return table;
    }
    table.reserve(static_cast<int>(doc.size()));
    for (const auto& member : doc.items()) {
        const QString key = QString::fromStdString(member.key());
        if (!member.value().is_string()) {
            qCWarning(lcUi).noquote() << "language: skipping" << key << "in" << source + ": the value is"
                                           << member.value().type_name() << "instead of a text";
            continue;
        }
        table.append({key, QString::fromStdString(member.value().get<std::string>())});
    }
    return table;
}

QString LanguageTool::textIn(const Table& table, const QString& key) {
    for (const auto& member : table) {
        if (member.first == key) return member.second;
    }
    return QString();
}

QString LanguageTool::findKeyIn(const Table& table, const QString& text) {
    // An empty text never matches: labels that show a picture have no text, and a match would put
    // a text in place of the picture.
    if (text.isEmpty()) return QString();
    for (const auto& member : table) {
        if (member.second == text) return member.first;
    }
    return QString();
}

QString LanguageTool::getTranslateStr(const QString& code, const QString& key) {
    if (code == QLatin1String("cn")) return textIn(cnList(), key);
    if (code == QLatin1String("en")) return textIn(enList(), key);
    return QString();
}

QString LanguageTool::findKeyByStr(const QString& code, const QString& text) {
    // The text on screen is still in the language being left, so search the other table.
    return findKeyIn(code == QLatin1String("cn") ? enList() : cnList(), text);
}
