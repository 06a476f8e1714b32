// Start and end of the program: one window, one thread, no command line of its
// own, nothing loaded at start or saved at the end.
#include "FormLanguage.h"
#include "UntMain.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    // 1. The application object; Qt takes its own standard options here.
    QApplication::setApplicationName(QStringLiteral(TAMBLIX_NAME));
    QApplication::setApplicationVersion(QStringLiteral(TAMBLIX_VERSION));
    QApplication app(argc, argv);
    // Qt's own words (the text boxes' context menu) in the window's language.
    InstallQtTranslation(UserTexts());

    // 2. Every top-level window gets its own taskbar button; this ties it to the
    // installed desktop entry, whose name and icon it then shows.
    QGuiApplication::setDesktopFileName(QStringLiteral(TAMBLIX_APP_ID));

    // 3. The window, from its form description, becomes the main window.
    TForm1 Form1;
    Form1.show();

    // 4. Closing the window ends the loop and the program.
    return QApplication::exec();
}
