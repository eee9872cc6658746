// Saves what an X screen shows into a PNG file: vantorik-screengrab PATH [X Y WIDTH HEIGHT].
// Used to take the README's screenshots under Xvfb, where no desktop tool is at hand.
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTextStream>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream err(stderr);
    if (args.size() != 2 && args.size() != 6) {
        err << "usage: vantorik-screengrab PATH [X Y WIDTH HEIGHT]\n";
        return 2;
    }
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) {
        err << "no screen\n";
        return 1;
    }
    QPixmap shot = args.size() == 6 ? screen->grabWindow(0, args[2].toInt(), args[3].toInt(), args[4].toInt(),
                                                         args[5].toInt())
                                    : screen->grabWindow(0);
    if (!shot.save(args[1])) {
        err << "could not write " << args[1] << "\n";
        return 1;
    }
    return 0;
}
