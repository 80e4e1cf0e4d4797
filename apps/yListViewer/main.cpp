#include <QApplication>
#include <QLabel>

// Placeholder window until the program's own windows land.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QLabel window(QStringLiteral("报表浏览器（报表文件读取在后续版本中完成）"));
    window.setWindowTitle(QStringLiteral("报表浏览"));
    window.setAlignment(Qt::AlignCenter);
    window.resize(480, 200);
    window.show();
    return app.exec();
}
