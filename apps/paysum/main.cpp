#include <QApplication>
#include <QLabel>

// Placeholder window until the program's own windows land.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QLabel window(QStringLiteral("工资汇总表模块（主窗口在后续版本中完成）"));
    window.setWindowTitle(QStringLiteral("工资汇总表"));
    window.setAlignment(Qt::AlignCenter);
    window.resize(480, 200);
    window.show();
    return app.exec();
}
