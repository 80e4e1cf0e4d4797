#include <QApplication>
#include <QLabel>

// Placeholder window until the program's own windows land.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QLabel window(QStringLiteral("工资管理系统主菜单（启动模块在后续版本中完成）"));
    window.setWindowTitle(QStringLiteral("工资管理系统 - 主菜单"));
    window.setAlignment(Qt::AlignCenter);
    window.resize(480, 200);
    window.show();
    return app.exec();
}
