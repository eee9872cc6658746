// The hint for a serial port refused for lack of permission names the group that owns the device.
#include <grp.h>
#include <unistd.h>

#include <QTemporaryFile>
#include <QtTest>

#include "link/permissionhint.h"

class TestPermissionHint : public QObject {
    Q_OBJECT

private slots:
    void readsTheDevicesGroup();
    void hintText_data();
    void hintText();
};

namespace {

// A group other than our own primary one that we may give a file: a supplementary group, or any
// group at all when running as root.
bool otherGroup(gid_t* gid, QString* name) {
    QVector<gid_t> candidates;
    gid_t groups[256];
    const int n = ::getgroups(256, groups);
    for (int i = 0; i < n; ++i) candidates.append(groups[i]);
    if (::geteuid() == 0) {
        for (const char* known : {"dialout", "uucp", "tty", "audio", "users", "nogroup"}) {
            if (const group* g = ::getgrnam(known)) candidates.append(g->gr_gid);
        }
    }
    for (gid_t candidate : candidates) {
        if (candidate == ::getegid()) continue;
        if (const group* g = ::getgrgid(candidate)) {
            *gid = candidate;
            *name = QString::fromLocal8Bit(g->gr_name);
            return true;
        }
    }
    return false;
}

}  // namespace

void TestPermissionHint::readsTheDevicesGroup() {
    gid_t gid = 0;
    QString name;
    if (!otherGroup(&gid, &name)) QSKIP("no second group to give the file");
    QTemporaryFile device;
    QVERIFY(device.open());
    QCOMPARE(::chown(QFile::encodeName(device.fileName()).constData(), static_cast<uid_t>(-1), gid), 0);

    QCOMPARE(permissionhint::deviceGroup(device.fileName()), name);
    const QString hint =
        permissionhint::hintFor(device.fileName(), "join {group} for {device}", "ask for {device}");
    QCOMPARE(hint, QStringLiteral("join %1 for %2").arg(name, device.fileName()));
    QVERIFY(permissionhint::deviceGroup(device.fileName() + ".gone").isEmpty());
}

void TestPermissionHint::hintText_data() {
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("text");
    QTest::newRow("dialout") << "dialout"
                             << "sudo usermod -aG dialout $USER (/dev/ttyUSB0)";
    QTest::newRow("uucp") << "uucp"
                          << "sudo usermod -aG uucp $USER (/dev/ttyUSB0)";
    // Nobody should be told to join root's group; nor can a group without a name be joined.
    QTest::newRow("root") << "root"
                          << "ask an administrator about /dev/ttyUSB0";
    QTest::newRow("unknown") << ""
                             << "ask an administrator about /dev/ttyUSB0";
}

void TestPermissionHint::hintText() {
    QFETCH(QString, group);
    QFETCH(QString, text);
    QCOMPARE(permissionhint::hintText("/dev/ttyUSB0", group, "sudo usermod -aG {group} $USER ({device})",
                                      "ask an administrator about {device}"),
             text);
}

QTEST_APPLESS_MAIN(TestPermissionHint)
#include "test_permissionhint.moc"
