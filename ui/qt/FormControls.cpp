#include "FormControls.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>

void TForm::keyPressEvent(QKeyEvent* event)
{
    const auto mods = event->modifiers();
    const bool enter = (event->key() == Qt::Key_Return && mods == Qt::NoModifier)
        || (event->key() == Qt::Key_Enter && (mods & ~Qt::KeypadModifier) == Qt::NoModifier);
    if (enter) {
        for (QPushButton* button : findChildren<QPushButton*>()) {
            if (button->isDefault() && button->isVisible() && button->isEnabled()) {
                button->click();
                return;
            }
        }
    }
    QWidget::keyPressEvent(event);
}

void TEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    const Qt::FocusReason reason = event->reason();
    const bool returning =
        away_ && (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason);
    away_ = false;
    // A mouse click places the caret; every other way in selects the whole text.
    if (reason != Qt::MouseFocusReason && !returning)
        selectAll();
}

void TEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    const Qt::FocusReason reason = event->reason();
    away_ = reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
    if (!away_)
        emit exited();
}

void TEdit::mousePressEvent(QMouseEvent* event)
{
    QLineEdit::mousePressEvent(event);
    if (event->button() == Qt::LeftButton)
        pressed_ = true;
}

void TEdit::mouseReleaseEvent(QMouseEvent* event)
{
    QLineEdit::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    const bool click = pressed_ && rect().contains(event->position().toPoint());
    pressed_ = false;
    if (click)
        emit clicked();
}
