/*
 * Builds network namespaces joined by a bridge, by running the `ip` tool as a child process, and
 * moves the calling thread between them with setns. Namespace names start with a prefix holding
 * the process id, and made_ records those that destroy() has to delete and enter() accepts.
 * create() comes before addRobotSides(), which joins its veth ends to the bridge made there.
 * current_ names the namespace entered last and is empty when the thread is at home.
 */
#include "netlab.h"

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QNetworkInterface>
#include <QProcess>
#include <QStandardPaths>

NetLab::NetLab() : prefix_(QStringLiteral("vtknet%1").arg(QCoreApplication::applicationPid())) {
    // A network namespace belongs to a thread, hence thread-self and not self. The descriptor is
    // the way back for goHome(), and O_CLOEXEC keeps it out of the `ip` child processes.
    homeFd_ = ::open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
}

NetLab::~NetLab() {
    // Must come before the close, because destroy() goes home through homeFd_.
    destroy();
    if (homeFd_ >= 0) ::close(homeFd_);
}

bool NetLab::ip(const QStringList& args, QString* error) {
    QProcess process;
    process.start(QStringLiteral("ip"), args);
    // A command that cannot start, runs longer than ten seconds, crashes or exits with a code
    // other than 0 counts as failed.
    if (!process.waitForFinished(10000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        if (error) {
            *error = QStringLiteral("ip %1: %2")
                         .arg(args.join(QLatin1Char(' ')),
                              QString::fromLocal8Bit(process.readAllStandardError()).trimmed() +
                                  process.errorString());
        }
        return false;
    }
    return true;
}

bool NetLab::addNamespace(const QString& name, QString* error) {
    // The result is ignored, since normally there is nothing to delete and the command fails.
    ip({QStringLiteral("netns"), QStringLiteral("delete"), name});  // a leftover of a crashed run
    if (!ip({QStringLiteral("netns"), QStringLiteral("add"), name}, error)) return false;
    // Recorded before lo is brought up, so that destroy() removes the namespace even when that
    // last step fails.
    made_.append(name);
    return ip({QStringLiteral("-n"), name, QStringLiteral("link"), QStringLiteral("set"),
               QStringLiteral("lo"), QStringLiteral("up")},
              error);
}

bool NetLab::create(QString* why) {
    if (::geteuid() != 0) {
        *why = QStringLiteral("network namespaces need root; the WiFi tests run only as root");
        return false;
    }
    if (QStandardPaths::findExecutable(QStringLiteral("ip")).isEmpty()) {
        *why = QStringLiteral("the `ip` tool (iproute2) is not installed");
        return false;
    }
    if (homeFd_ < 0) {
        *why = QStringLiteral("cannot open this thread's network namespace");
        return false;
    }
    QString error;
    const QString a = appSide(), b = robotSideB(), c = robotSideC();
    // Splits at each single space, so names and addresses must hold none: "-n X link set br0 up"
    // becomes six arguments.
    auto run = [&error](const QString& line) { return ip(line.split(QLatin1Char(' ')), &error); };
    // The chain stops at the first failure, so `error` holds the output of that command. Order
    // matters: the namespaces must exist before a veth peer can be put into them, and br0 before
    // vb and vc can join it. Each peer is created inside its own namespace, so both can be called
    // eth0. "broadcast +" derives the broadcast address from the prefix length, here
    // 192.168.77.255.
    const bool ok = addNamespace(a, &error) && addNamespace(b, &error) && addNamespace(c, &error) &&
                    run(QStringLiteral("-n %1 link add br0 type bridge").arg(a)) &&
                    run(QStringLiteral("-n %1 link add vb type veth peer name eth0 netns %2").arg(a, b)) &&
                    run(QStringLiteral("-n %1 link add vc type veth peer name eth0 netns %2").arg(a, c)) &&
                    run(QStringLiteral("-n %1 link set vb master br0").arg(a)) &&
                    run(QStringLiteral("-n %1 link set vc master br0").arg(a)) &&
                    run(QStringLiteral("-n %1 addr add %2/24 broadcast + dev br0").arg(a, kAppAddress)) &&
                    run(QStringLiteral("-n %1 link set br0 up").arg(a)) &&
                    run(QStringLiteral("-n %1 link set vb up").arg(a)) &&
                    run(QStringLiteral("-n %1 link set vc up").arg(a)) &&
                    run(QStringLiteral("-n %1 addr add %2/24 broadcast + dev eth0").arg(b, kRobotAddressB)) &&
                    run(QStringLiteral("-n %1 link set eth0 up").arg(b)) &&
                    run(QStringLiteral("-n %1 addr add %2/24 broadcast + dev eth0").arg(c, kRobotAddressC)) &&
                    run(QStringLiteral("-n %1 link set eth0 up").arg(c));
    if (!ok) {
        *why = QStringLiteral("cannot build the private network: ") + error;
        // Removes what was built before the failing step, and leaves made_ empty for another
        // attempt.
        destroy();
    }
    return ok;
}

bool NetLab::resetScratch(QString* error) {
    const QString d = scratchSide();
    // The thread leaves first, so that current_ does not go on naming a namespace that is about to
    // be replaced.
    if (current_ == d) goHome();
    // Taking the name out of made_ here keeps it from being listed twice, since addNamespace()
    // appends it again.
    if (made_.removeAll(d) > 0) ip({QStringLiteral("netns"), QStringLiteral("delete"), d});
    return addNamespace(d, error);
}

void NetLab::destroy() {
    goHome();
    for (const QString& name : qAsConst(made_)) ip({QStringLiteral("netns"), QStringLiteral("delete"), name});
    // With the list empty a second call deletes nothing, as when the destructor follows a failed
    // create().
    made_.clear();
}

bool NetLab::enter(const QString& name) {
    if (!made_.contains(name)) return false;
    // The `ip` tool keeps a named namespace as a file in this directory, which setns can use once
    // opened.
    const QByteArray path = QStringLiteral("/var/run/netns/%1").arg(name).toLocal8Bit();
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    // Moves the calling thread alone. It stays in the namespace after the descriptor is closed.
    const bool ok = ::setns(fd, CLONE_NEWNET) == 0;
    ::close(fd);
    if (ok) current_ = name;
    return ok;
}

void NetLab::goHome() {
    if (current_.isEmpty() || homeFd_ < 0) return;
    // current_ is kept when the move fails, so a later call tries again. It is one value for the
    // whole object, so enter() and goHome() belong on the same thread.
    if (::setns(homeFd_, CLONE_NEWNET) == 0) current_.clear();
}

QStringList NetLab::visibleInterfaces() {
    QStringList names;
    for (const QNetworkInterface& iface : QNetworkInterface::allInterfaces()) names.append(iface.name());
    return names;
}

bool NetLab::enterAppSideOnly(QString* why) {
    if (!enter(appSide())) {
        *why = QStringLiteral("could not enter the app's namespace");
        return false;
    }
    QStringList seen = visibleInterfaces();
    // The system's order of interfaces is not fixed, so the list is sorted to compare with
    // `expected`, which is written in sorted order.
    seen.sort();
    const QStringList expected{"br0", "lo", "vb", "vc"};
    if (seen != expected) {
        *why = QStringLiteral("the app's namespace sees %1, not only %2")
                   .arg(seen.join(','), expected.join(','));
        return false;
    }
    return true;
}

bool NetLab::ipBatch(const QStringList& lines, const QString& netns, QString* error, bool keepGoing) {
    QProcess process;
    QStringList args;
    if (keepGoing) args << QStringLiteral("-force");
    if (!netns.isEmpty()) args << QStringLiteral("-n") << netns;
    args << QStringLiteral("-batch") << QStringLiteral("-");
    process.start(QStringLiteral("ip"), args);
    process.write((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toLocal8Bit());
    // Ends the input, which `ip` reads from "-"; without it the tool would wait for more lines
    // until the time-out.
    process.closeWriteChannel();
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        if (error)
            *error = QStringLiteral("ip -batch: %1")
                         .arg(QString::fromLocal8Bit(process.readAllStandardError()).trimmed() +
                              process.errorString());
        return false;
    }
    return true;
}

// Index 0 gives 192.168.77.10. Index 244 gives .254, the last usable one, as .255 is the broadcast
// address of the /24.
QString NetLab::robotSideAddress(int index) { return QStringLiteral("192.168.77.%1").arg(10 + index); }

bool NetLab::addRobotSides(int count, QStringList* sides, QString* error) {
    // One `ip` per namespace and three in all besides: a hundred separate runs take seconds.
    QStringList names, removals, additions, joins;
    for (int i = 0; i < count; ++i) {
        const QString name = prefix_ + QStringLiteral("r%1").arg(i);
        names.append(name);
        removals.append(QStringLiteral("netns delete ") + name);
        additions.append(QStringLiteral("netns add ") + name);
        const QString veth = QStringLiteral("r%1").arg(i);
        // Run in the app's side: r0 stays there as a port of br0, while its peer becomes eth0 in
        // the namespace named prefix_ + "r0".
        joins << QStringLiteral("link add %1 type veth peer name eth0 netns %2").arg(veth, name)
              << QStringLiteral("link set %1 master br0").arg(veth)
              << QStringLiteral("link set %1 up").arg(veth);
    }
    ipBatch(removals, {}, nullptr, true);  // leftovers of a crashed run; most do not exist
    if (!ipBatch(additions, {}, error)) return false;
    // Recorded before the joins, so that destroy() also removes these namespaces when a later step
    // fails.
    made_ += names;
    if (!ipBatch(joins, appSide(), error)) return false;
    for (int i = 0; i < count; ++i) {
        const QStringList setup{
            QStringLiteral("link set lo up"),
            QStringLiteral("addr add %1/24 broadcast + dev eth0").arg(robotSideAddress(i)),
            QStringLiteral("link set eth0 up")};
        if (!ipBatch(setup, names.at(i), error)) return false;
    }
    *sides = names;
    return true;
}
