#include "ui/languagetool.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>
#include <QSet>
#include <atomic>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <system_error>
#include <vector>

#include "model/shortened.h"
#include "ui/logging.h"

// At file scope: the resource's registration function is declared outside any namespace.
static void registerBuiltInLanguages() { Q_INIT_RESOURCE(language); }

namespace {

// How many members the trace line of a loaded table shows; a huge file would flood the console.
constexpr int kTracedMembers = 100;

// The members of a loaded table, a few kilobytes of trace on every start: off unless asked for
// (QT_LOGGING_RULES="vantorik.ui.tables.debug=true"). The line that names the file always shows.
Q_LOGGING_CATEGORY(lcUiTables, "vantorik.ui.tables", QtInfoMsg)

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

// The current directory is not searched: the tables compiled into the program serve wherever it
// is started from, and a folder that merely happens to be current must not change its texts.
QString findBaseDir() {
    const QString exeDir = executableDir();
    QStringList candidates;
    if (!exeDir.isEmpty()) {
        candidates << exeDir;  // build tree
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
    // Nowhere: the path names the place beside the program, where a file would be looked for.
    return candidates.isEmpty() ? QDir::rootPath() : candidates.first();
}

const QString& baseDir() {
    static const QString dir = findBaseDir();
    return dir;
}

QString typeName(const char* name) { return QString::fromLatin1(name); }

// Reads a language file's object member by member as the parser meets them, so that the time is
// linear in the file's size: a text member is appended (or, given twice, replaced in place through
// an index by key); anything else at the top is skipped with a trace line; what nests deeper is
// passed over.
class TableReader : public nlohmann::json_sax<nlohmann::json> {
public:
    explicit TableReader(const QString& source) : source_(source) {}

    LanguageTool::Table table;
    QString topType;  // the type of the top-level value, "object" for a language file
    QString error;

    bool null() override { return scalar("null"); }
    bool boolean(bool) override { return scalar("boolean"); }
    bool number_integer(number_integer_t) override { return scalar("number"); }
    bool number_unsigned(number_unsigned_t) override { return scalar("number"); }
    bool number_float(number_float_t, const string_t&) override { return scalar("number"); }
    bool binary(binary_t&) override { return scalar("binary"); }
    bool string(string_t& value) override {
        if (depth_ == 0) topType = typeName("string");
        if (!atMember()) return true;
        const QString key = QString::fromStdString(key_);
        const QString text = QString::fromStdString(value);
        const auto at = index_.constFind(key);
        if (at != index_.constEnd()) {
            qCWarning(lcUi).noquote()
                << "language:" << shortened(key) << "is given twice in" << source_ + ": the last text counts";
            table[*at].second = text;
            return true;
        }
        index_.insert(key, table.size());
        table.append({key, text});
        return true;
    }
    bool start_object(std::size_t) override { return open("object"); }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open("array"); }
    bool end_array() override { return close(); }
    bool key(string_t& key) override {
        if (depth_ == 1) key_ = key;
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::json::exception& e) override {
        // The reader quotes the token it stopped at, which may be most of the file.
        error = shortenedJsonError(e.what());
        return false;
    }

private:
    bool scalar(const char* type) {
        if (depth_ == 0) topType = typeName(type);
        if (atMember()) skip(type);
        return true;
    }
    bool open(const char* type) {
        if (depth_ == 0) topType = typeName(type);
        if (atMember()) skip(type);
        ++depth_;
        return true;
    }
    bool close() {
        --depth_;
        return true;
    }
    // A value of a member of the top-level object (not one nested deeper, nor an array's element).
    bool atMember() const { return depth_ == 1 && topType == QLatin1String("object"); }
    // A member of the top-level object whose value is no text.
    void skip(const char* type) {
        qCWarning(lcUi).noquote() << "language: skipping" << shortened(key_) << "in"
                                  << source_ + ": the value is" << type << "instead of a text";
    }

    QString source_;
    int depth_ = 0;
    std::string key_;
    QHash<QString, int> index_;
};

struct Languages {
    LanguageTool::Indexed cn;
    LanguageTool::Indexed en;
};

// The tables in use. Read from any thread; replaced only by useTables, which keeps the old ones
// alive so that references handed out stay valid.
std::atomic<const Languages*>& languages() {
    static std::atomic<const Languages*> current{
        new Languages{LanguageTool::Indexed(LanguageTool::initLanguage(QStringLiteral("cn"))),
                      LanguageTool::Indexed(LanguageTool::initLanguage(QStringLiteral("en")))}};
    return current;
}

QMutex& retiredMutex() {
    static QMutex mutex;
    return mutex;
}

std::vector<std::unique_ptr<const Languages>>& retired() {
    static std::vector<std::unique_ptr<const Languages>> list;
    return list;
}

// Says once per language and key that the key is missing, and where its text came from instead.
void traceMissing(const QString& code, const QString& key, const char* instead) {
    static QMutex mutex;
    static QSet<QString> told;
    {
        QMutexLocker lock(&mutex);
        const QString id = code + QLatin1Char(':') + key;
        if (told.contains(id)) return;
        told.insert(id);
    }
    qCWarning(lcUi).noquote() << "language: key" << key << "missing in" << code + ", shown with" << instead;
}

}  // namespace

LanguageTool::Indexed::Indexed(Table table) : table_(std::move(table)) {
    byKey_.reserve(table_.size());
    byText_.reserve(table_.size());
    for (int i = 0; i < table_.size(); ++i) {
        byKey_.insert(table_.at(i).first, i);
        const QString& text = table_.at(i).second;
        // An empty text never matches: labels that show a picture have no text.
        if (!text.isEmpty() && !byText_.contains(text)) byText_.insert(text, i);
    }
}

QString LanguageTool::Indexed::text(const QString& key) const {
    const auto at = byKey_.constFind(key);
    return at == byKey_.constEnd() ? QString() : table_.at(*at).second;
}

QString LanguageTool::Indexed::firstKeyOf(const QString& text) const {
    if (text.isEmpty()) return QString();
    const auto at = byText_.constFind(text);
    return at == byText_.constEnd() ? QString() : table_.at(*at).first;
}

const LanguageTool::Table& LanguageTool::cnList() { return languages().load()->cn.table(); }

const LanguageTool::Table& LanguageTool::enList() { return languages().load()->en.table(); }

void LanguageTool::useTables(const Table& cn, const Table& en) {
    const Languages* old = languages().exchange(new Languages{Indexed(cn), Indexed(en)});
    QMutexLocker lock(&retiredMutex());
    retired().emplace_back(old);
}

QString LanguageTool::resource_path(const QString& relative) {
    return QDir::cleanPath(QDir(baseDir()).filePath(relative));
}

LanguageTool::Table LanguageTool::builtInTable(const QString& code) {
    static const bool registered = (registerBuiltInLanguages(), true);
    Q_UNUSED(registered);
    const QString path = QStringLiteral(":/language/%1.json").arg(code);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return Table();
    return parseTable(file.readAll(), path);
}

LanguageTool::Table LanguageTool::initLanguage(const QString& code) {
    // The code becomes part of a file name; anything but a plain word must not reach the disk.
    static const QRegularExpression plainCode(QStringLiteral("^[A-Za-z0-9_-]+$"));
    if (!plainCode.match(code).hasMatch()) {
        qCWarning(lcUi).noquote() << "language: invalid language code" << code;
        return Table();
    }
    QString path = resource_path(QStringLiteral("language/%1.json").arg(code));
    bool read = false;
    Table table = loadTable(path, &read);
    if (!read) {
        Table builtIn = builtInTable(code);
        if (!builtIn.isEmpty()) {
            qCWarning(lcUi).noquote() << "language: using the" << code << "texts built into the program";
            path = QStringLiteral("built in");
            table = std::move(builtIn);
        }
    }
    qCDebug(lcUi).noquote() << "language" << code << "(" + path + "):" << table.size() << "texts";
    if (lcUiTables().isDebugEnabled()) {
        QStringList shown;
        for (int i = 0; i < table.size() && i < kTracedMembers; ++i)
            shown << table.at(i).first + QStringLiteral(": ") + table.at(i).second;
        if (table.size() > kTracedMembers)
            shown << QStringLiteral("... %1 more").arg(table.size() - kTracedMembers);
        qCDebug(lcUiTables).noquote() << "language" << code << "{" + shown.join(", ") + "}";
    }
    return table;
}

LanguageTool::Table LanguageTool::loadTable(const QString& path, bool* ok) {
    if (ok) *ok = false;
    QFile file(path);
    if (!file.exists()) {
        qCWarning(lcUi).noquote() << "language: file not found:" << path;
        return Table();
    }
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcUi).noquote() << "language: cannot read" << path + ":" << file.errorString();
        return Table();
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        qCWarning(lcUi).noquote() << "language: cannot read" << path + ":" << file.errorString();
        return Table();
    }
    return parseTable(bytes, path, ok);
}

LanguageTool::Table LanguageTool::parseTable(const QByteArray& bytes, const QString& source, bool* ok,
                                             QString* refusal) {
    if (ok) *ok = false;
    if (refusal) refusal->clear();
    TableReader reader(source);
    const bool parsed =
        nlohmann::json::sax_parse(bytes.constData(), bytes.constData() + bytes.size(), &reader);
    auto refuse = [&](const QString& why) {
        qCWarning(lcUi).noquote() << "language: cannot parse" << source + ":" << why;
        if (refusal) *refusal = why;
        return Table();
    };
    if (!parsed) return refuse(reader.error);
    if (reader.topType != QLatin1String("object"))
        return refuse(QStringLiteral("the top level is not a JSON object but ") + reader.topType);
    if (ok) *ok = true;
    return reader.table;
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

QString LanguageTool::getTranslateStr(const QString& code, const QString& key, const QString& fallback) {
    const bool cn = code == QLatin1String("cn");
    if (!cn && code != QLatin1String("en")) return QString();
    const Languages* tables = languages().load();
    const Indexed& wanted = cn ? tables->cn : tables->en;
    if (wanted.contains(key)) return wanted.text(key);
    if (key.isEmpty()) return fallback;
    const Indexed& other = cn ? tables->en : tables->cn;
    if (other.contains(key)) {
        traceMissing(code, key, cn ? "the English text" : "the Chinese text");
        return other.text(key);
    }
    traceMissing(code, key,
                 fallback.isEmpty() ? "nothing (missing in both languages)" : "the form's own text");
    return fallback;
}

QString LanguageTool::findKeyByStr(const QString& code, const QString& text) {
    // The text on screen is still in the language being left, so search the other table.
    const Languages* tables = languages().load();
    return (code == QLatin1String("cn") ? tables->en : tables->cn).firstKeyOf(text);
}
