// paysum-bench-window: a bare Qt main window of the module's size, shown at once: what any
// Qt program pays to put a main window on the screen, the baseline of the window's start time.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("工资汇总表"));
    window.setCentralWidget(new QLabel(QStringLiteral("工资汇总表")));
    window.resize(800, 600);
    window.show();
    return app.exec();
}
