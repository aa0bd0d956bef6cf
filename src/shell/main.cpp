#include <QApplication>
#include <QLabel>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QLabel placeholder("RK7 Corvane Programmer");
    placeholder.show();
    return app.exec();
}
