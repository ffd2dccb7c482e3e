/*
 * Shows a single label and runs Qt's event loop until the application quits.
 */
#include <QApplication>
#include <QLabel>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QLabel label("Quelvara");
    label.show();
    return QApplication::exec();
}
