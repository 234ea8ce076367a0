// Simulated user input for the dialog tests, through Qt's test library:
// key presses go where they are aimed and, when ignored there, travel up to
// the dialog as the window system's would.
#pragma once

#include <QString>
#include <QTest>
#include <QWidget>

namespace simtest {

inline void Key(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    if (target != nullptr) QTest::keyClick(target, static_cast<Qt::Key>(key), modifiers);
}

// Focuses the field, selects what it holds and types `text` over it, one
// key press per character; an empty text erases the field. Characters
// beyond ASCII (Hangul, as an input method commits it) have no key code of
// their own and arrive as text only.
inline void TypeInto(QWidget* field, const QString& text) {
    if (field == nullptr) return;
    field->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty()) QTest::keyClick(field, Qt::Key_Backspace);
    for (const QChar c : text) {
        if (c.unicode() < 0x80)
            QTest::keyClick(field, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

inline void Click(QWidget* button) {
    if (button != nullptr) QTest::mouseClick(button, Qt::LeftButton);
}

}  // namespace simtest
