// The floor that the Qt window's start-up is measured against: a plain
// QWidget with the same controls, texts and font, placed by hand, and nothing
// else (no form file, no conversion, no handlers).
#include "FormTexts.h"

#include <QApplication>
#include <QFont>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <string_view>

namespace {

QString Text(std::u16string_view text)
{
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

int main(int argc, char** argv)
{
    using namespace tamblix::form;
    QApplication application(argc, argv);
    QWidget form;
    form.setWindowTitle(Text(kCaption));
    form.setFont(QFont(QStringLiteral("Tahoma"), 8));
    form.resize(710, 338);

    auto* edit = new QLineEdit(Text(kSampleFormula), &form);
    edit->setGeometry(18, 18, 674, 43);
    const std::u16string_view captions[] = {kEquationCaption, kDoubleDollarCaption, kDollarCaption,
                                            kNoneCaption};
    const int lefts[] = {19, 154, 233, 305};
    const int widths[] = {113, 57, 50, 50};
    for (int i = 0; i < 4; ++i) {
        auto* radio = new QRadioButton(Text(captions[i]), &form);
        radio->setGeometry(lefts[i], 83, widths[i], 17);
        radio->setChecked(i == 0);
    }
    auto* button = new QPushButton(Text(kConvertCaption), &form);
    button->setGeometry(608, 79, 84, 28);
    button->setDefault(true);
    QStringList lines;
    for (std::u16string_view line : kInstructions)
        lines << Text(line);
    auto* memo = new QPlainTextEdit(lines.join(QLatin1Char('\n')), &form);
    memo->setGeometry(18, 121, 674, 199);

    form.show();
    edit->setFocus();
    return QApplication::exec();
}
