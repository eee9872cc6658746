// The floor for start-up: a Qt 5 widget window of the main window's size and nothing in it, shown
// as the program shows its own (no OpenGL probe). bench/startup.sh launches it beside the program.
#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[]) {
    if (!qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION")) qputenv("QT_XCB_GL_INTEGRATION", "none");
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowFlags(window.windowFlags() | Qt::FramelessWindowHint);
    window.setFixedSize(1070, 700);
    window.show();
    return app.exec();
}
