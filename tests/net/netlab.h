#pragma once
// A private network for the WiFi tests, so that no discovery broadcast ever reaches this machine's
// real interfaces: three network namespaces owned by this test process, the app's side holding a
// bridge (192.168.77.1/24) that the two robot sides join by veth pairs (192.168.77.2 and .3).
// The test's user-interface thread enters the app's side, so every socket the window makes there
// lives in the private network; sockets keep their namespace when the thread leaves it.
#include <QString>
#include <QStringList>

class NetLab {
public:
    static constexpr const char* kAppAddress = "192.168.77.1";
    static constexpr const char* kRobotAddressB = "192.168.77.2";
    static constexpr const char* kRobotAddressC = "192.168.77.3";

    NetLab();
    ~NetLab();
    NetLab(const NetLab&) = delete;
    NetLab& operator=(const NetLab&) = delete;

    // Builds the namespaces; false with the reason when this machine cannot (not root, no `ip`,
    // namespaces not permitted).
    bool create(QString* why);
    // Removes every namespace this object made; the calling thread goes home first.
    void destroy();

    QString appSide() const { return prefix_ + QStringLiteral("a"); }
    QString robotSideB() const { return prefix_ + QStringLiteral("b"); }
    QString robotSideC() const { return prefix_ + QStringLiteral("c"); }
    // A namespace of this lab's own for one-off layouts (created empty with lo up, or replaced).
    QString scratchSide() const { return prefix_ + QStringLiteral("d"); }
    bool resetScratch(QString* error = nullptr);

    // Runs `ip` with the arguments; false with its error output.
    static bool ip(const QStringList& args, QString* error = nullptr);
    // Runs `ip -batch` on the lines (in namespace `netns` when given); false with its error output.
    // `keepGoing`: a failed line does not stop the ones after it.
    static bool ipBatch(const QStringList& lines, const QString& netns = {}, QString* error = nullptr,
                        bool keepGoing = false);

    // A classroom: `count` more robot sides joined to the app's bridge, each with an address of its
    // own (192.168.77.10 and up), so that every robot answers a discovery from its own address.
    // Their names, in order of address; false with the reason.
    bool addRobotSides(int count, QStringList* sides, QString* error);
    static QString robotSideAddress(int index);

    // Moves the calling thread into one of the lab's namespaces, or back home.
    bool enter(const QString& name);
    void goHome();
    QString current() const { return current_; }

    // Names of the interfaces the calling thread sees.
    static QStringList visibleInterfaces();

    // Moves the calling thread into the app's side and checks that it sees nothing but the lab's
    // interfaces, so that a broadcast from here can reach nothing else; false with the reason.
    bool enterAppSideOnly(QString* why);

private:
    bool addNamespace(const QString& name, QString* error);

    QString prefix_;
    QStringList made_;
    int homeFd_ = -1;
    QString current_;
};
