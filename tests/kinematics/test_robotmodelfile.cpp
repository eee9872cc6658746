// The robot-model file: what it writes reads back the same, and every bad file is refused with a
// reason that names what is wrong, giving the compiled-in defaults.
#include <QTemporaryDir>
#include <QtTest>
#include <nlohmann/json.hpp>

#include "kinematics/robotmodelfile.h"

using namespace kinematics;
using nlohmann::ordered_json;

namespace {

// Builds a valid file by writing the defaults and parsing the text again. Each call returns a
// fresh object, so a test can edit it without touching another test's copy. The ordered type keeps
// the members in the order they were written.
ordered_json defaultsJson() {
    return ordered_json::parse(robotModelJson(RobotModel::defaults()).toStdString());
}

QByteArray bytes(const ordered_json& j) { return QByteArray::fromStdString(j.dump()); }

}  // namespace

class TestRobotModelFile : public QObject {
    Q_OBJECT

private slots:
    void writtenFileReadsBack();
    void refusals_data();
    void refusals();
    void unknownMembersAndServoOrderAreFree();
    void fileOnDisk();
};

void TestRobotModelFile::writtenFileReadsBack() {
    RobotModel model = RobotModel::defaults();
    // Index 4 is the servo with id 5. The values lie inside the accepted ranges, so the reader
    // must take them.
    model.servos[4] = {1620, 0.1, -1};
    model.servos[17].direction = 1;
    model.coxa = 27.5;
    model.tibia = 120;
    model.middleWidth = 99;
    model.collisionMargin = 4.5;
    const QByteArray text = robotModelJson(model);
    // Reading back would succeed with any layout, so this line fixes the written form itself:
    // four-space indent, the servo list first, and the id first in each entry.
    QVERIFY(text.startsWith("{\n    \"servos\": [\n        {\n            \"id\": 1,"));
    const RobotModelRead read = parseRobotModel(text);
    QVERIFY2(read.ok(), qPrintable(read.refusal));
    QVERIFY(read.model == model);
    QVERIFY(parseRobotModel(robotModelJson(RobotModel::defaults())).model == RobotModel::defaults());
}

void TestRobotModelFile::refusals_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("reason");
    // Applies one edit to a fresh valid file and returns its text, so a row built with it has a
    // single fault and the expected reason can only come from that.
    const auto changed = [](auto edit) {
        ordered_json j = defaultsJson();
        edit(j);
        return bytes(j);
    };
    QTest::newRow("empty") << QByteArray() << "not JSON";
    QTest::newRow("broken") << QByteArray("{\"servos\": [") << "not JSON";
    // The text is well-formed, but 3E333 is beyond the range of a double (about 1.8E308), so the
    // parser fails on the number's size. That failure must be reported as a refusal too.
    QTest::newRow("number too large") << QByteArray("{\"coxa\": 3E333}") << "not JSON";
    QTest::newRow("array") << QByteArray("[]") << "not a JSON object";
    // The reader quotes the token it stopped at: shown by its head and its length.
    QTest::newRow("60,000 digits unfinished")
        << "{\"servos\": [" + QByteArray("1234567890").repeated(6000)
        << "number overflow parsing '12345678901234567890\u2026 (60000 characters)'";
    // The count is the opening quote plus the 60000 letters, and the head shown starts with that
    // quote.
    QTest::newRow("a text never closed") << "{\"servos\": \"" + QByteArray(60000, 's')
                                         << "last read: '\"sssssssssssssssssss\u2026 (60001 characters)'";
    QTest::newRow("no servos") << changed([](ordered_json& j) { j.erase("servos"); })
                               << "\"servos\" is missing";
    QTest::newRow("17 servos") << changed([](ordered_json& j) { j["servos"].erase(0); }) << "list of 18";
    QTest::newRow("servos not a list") << changed([](ordered_json& j) { j["servos"] = 3; }) << "list of 18";
    QTest::newRow("servo not an object")
        << changed([](ordered_json& j) { j["servos"][3] = 1; }) << "not an object";
    // The second entry now repeats id 1 and id 2 is gone. The list still has 18 entries, so a
    // check of its length alone would let it pass.
    QTest::newRow("servo twice") << changed([](ordered_json& j) { j["servos"][1]["id"] = 1; })
                                 << "servo 1 twice";
    QTest::newRow("id 19") << changed([](ordered_json& j) { j["servos"][0]["id"] = 19; }) << "\"id\" must be";
    QTest::newRow("id text") << changed([](ordered_json& j) { j["servos"][0]["id"] = "1"; })
                             << "\"id\" must be";
    // The reason names the servo by its id, which is one more than the index in the default order:
    // index 6 is servo 7.
    QTest::newRow("no zero") << changed([](ordered_json& j) { j["servos"][6].erase("zero"); })
                             << "servo 7: \"zero\" is missing";
    QTest::newRow("zero too low") << changed([](ordered_json& j) { j["servos"][6]["zero"] = 499; })
                                  << "servo 7: \"zero\" must be a whole number from 500 to 2500";
    // 1500.5 lies within 500 to 2500, so only the check for a whole number can refuse it.
    QTest::newRow("zero fraction") << changed([](ordered_json& j) { j["servos"][6]["zero"] = 1500.5; })
                                   << "servo 7: \"zero\"";
    QTest::newRow("degrees zero") << changed([](ordered_json& j) { j["servos"][2]["degreesPerUnit"] = 0; })
                                  << "servo 3: \"degreesPerUnit\" must be a number above 0 to 1";
    QTest::newRow("degrees negative")
        << changed([](ordered_json& j) { j["servos"][2]["degreesPerUnit"] = -0.1; })
        << "servo 3: \"degreesPerUnit\"";
    // 0 lies between the two accepted values, so a plain range check from -1 to 1 would let it
    // through.
    QTest::newRow("direction 0") << changed([](ordered_json& j) { j["servos"][17]["direction"] = 0; })
                                 << "servo 18: \"direction\" must be 1 or -1";
    // The largest unsigned 64-bit number must not wrap to -1.
    QTest::newRow("direction wraps") << changed([](ordered_json& j) {
        j["servos"][17]["direction"] = UINT64_MAX;
    }) << "servo 18: \"direction\"";
    // The JSON library can convert true to the integer 1, an accepted direction, so the reader has
    // to look at the value's type before converting it.
    QTest::newRow("direction true") << changed([](ordered_json& j) { j["servos"][17]["direction"] = true; })
                                    << "servo 18: \"direction\"";
    QTest::newRow("no tibia") << changed([](ordered_json& j) { j.erase("tibia"); }) << "\"tibia\" is missing";
    QTest::newRow("coxa text") << changed([](ordered_json& j) { j["coxa"] = "30"; }) << "\"coxa\" must be";
    QTest::newRow("femur zero") << changed([](ordered_json& j) { j["femur"] = 0; })
                                << "\"femur\" must be a number from 1 to 1000";
    QTest::newRow("body huge") << changed([](ordered_json& j) { j["bodyLength"] = 1e9; }) << "\"bodyLength\"";
    QTest::newRow("width null") << changed([](ordered_json& j) { j["bodyWidth"] = nullptr; })
                                << "\"bodyWidth\"";
    QTest::newRow("no middle") << changed([](ordered_json& j) { j.erase("middleWidth"); })
                               << "\"middleWidth\" is missing";
    QTest::newRow("margin negative") << changed([](ordered_json& j) { j["collisionMargin"] = -1; })
                                     << "\"collisionMargin\" must be a number from 0 to 100";
    // The margin may be left out, but one that is present with the wrong type is refused and not
    // replaced by the default.
    QTest::newRow("margin text") << changed([](ordered_json& j) { j["collisionMargin"] = "10"; })
                                 << "\"collisionMargin\"";
}

void TestRobotModelFile::refusals() {
    QFETCH(QByteArray, file);
    QFETCH(QString, reason);
    const RobotModelRead read = parseRobotModel(file);
    QVERIFY(!read.ok());
    // The reason is matched as a part of the message, so a row need only give the words that
    // matter to it.
    QVERIFY2(read.refusal.contains(reason), qPrintable(read.refusal));
    // The limit holds even for the rows with a token of 60,000 characters. If it fails, only the
    // first 300 characters are printed.
    QVERIFY2(read.refusal.size() <= 200, qPrintable(read.refusal.left(300)));
    QVERIFY(read.model == RobotModel::defaults());
}

void TestRobotModelFile::unknownMembersAndServoOrderAreFree() {
    ordered_json j = defaultsJson();
    j["comment"] = "my robot";
    // Servo 18's entry now comes first and servo 1's last, so a reader that went by position would
    // mix up the two.
    std::swap(j["servos"][0], j["servos"][17]);
    j["servos"][0]["zero"] = 1700;  // now servo 18's entry
    const RobotModelRead read = parseRobotModel(bytes(j));
    QVERIFY2(read.ok(), qPrintable(read.refusal));
    // The entry was first in the list, yet its zero lands at index 17 because its id is 18. Servo
    // 1 keeps 1500.
    QCOMPARE(read.model.servos[17].zero, 1700);
    QCOMPARE(read.model.servos[0].zero, 1500);
    // A file written before the collision margin existed: the default margin.
    j.erase("collisionMargin");
    // A changed value shows that the file was really read, since a refused file would give the
    // default coxa.
    j["coxa"] = 33;
    const RobotModelRead older = parseRobotModel(bytes(j));
    QVERIFY2(older.ok(), qPrintable(older.refusal));
    QCOMPARE(older.model.coxa, 33.0);
    QCOMPARE(older.model.collisionMargin, RobotModel::defaults().collisionMargin);
}

void TestRobotModelFile::fileOnDisk() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Not there yet: the defaults, and nothing to tell the user.
    const QString path = dir.filePath("config/robotmodel.json");
    RobotModelRead read = loadRobotModel(path);
    QVERIFY(read.ok());
    QVERIFY(read.model == RobotModel::defaults());

    RobotModel model = RobotModel::defaults();
    model.femur = 70;
    // An empty string means success. Nothing in this test makes the "config" folder, so saving has
    // to create it.
    QCOMPARE(saveRobotModel(path, model), QString());
    read = loadRobotModel(path);
    QVERIFY2(read.ok(), qPrintable(read.refusal));
    QCOMPARE(read.model.femur, 70.0);

    // A folder, a file too large to be a model and a bad file are refused with the defaults.
    read = loadRobotModel(dir.path());
    QVERIFY(read.refusal.contains("not a regular file"));
    QFile big(dir.filePath("big.json"));
    QVERIFY(big.open(QIODevice::WriteOnly));
    // One byte over the limit. Spaces alone are not JSON either, so the check for "larger than"
    // shows that the size was the reason.
    big.write(QByteArray(kMaxModelFileBytes + 1, ' '));
    // Closing writes out what is still buffered, so the file has its full size when it is loaded.
    big.close();
    read = loadRobotModel(big.fileName());
    QVERIFY2(read.refusal.contains("larger than"), qPrintable(read.refusal));
    QVERIFY(read.model == RobotModel::defaults());

    // A folder where the file should go cannot be written over.
    QVERIFY(QDir().mkpath(dir.filePath("taken.json")));
    QVERIFY(!saveRobotModel(dir.filePath("taken.json"), model).isEmpty());
}

QTEST_GUILESS_MAIN(TestRobotModelFile)
#include "test_robotmodelfile.moc"
