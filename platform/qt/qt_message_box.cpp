// The framework's messages as Qt message boxes.
#include <QMessageBox>

#include "platform/qt/qt_backend.h"
#include "platform/qt/qt_internal.h"

namespace lcdsim::plat::qt {

namespace {
QMessageBox::Icon IconFor(unsigned type) {
    // Bits 4 to 7 select the icon and the low four bits the buttons, so a type of 0x34 is looked
    // up here as 0x30.
    switch (type & 0xF0) {
    case kBoxIconError: return QMessageBox::Critical;
    case kBoxIconWarning: return QMessageBox::Warning;
    case kBoxIconInformation: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}
}  // namespace

int PresentMessageBox(const MessageBoxRequest& request) {
    QWidget* owner = request.owner != nullptr ? WidgetOf(*request.owner) : nullptr;
    // A button set other than yes/no/cancel is shown with a single OK button.
    const bool question = (request.type & 0x0F) == kBoxYesNoCancel;
    const QMessageBox::StandardButtons buttons =
        question ? QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel : QMessageBox::Ok;
    QMessageBox box(IconFor(request.type), QString::fromStdString(request.caption),
                    QString::fromStdString(request.text), buttons, owner);
    if (question) box.setEscapeButton(QMessageBox::Cancel);
    // Blocks in a nested event loop until the box is closed. A result outside the three named
    // answers becomes Cancel for a question, and OK otherwise.
    switch (box.exec()) {
    case QMessageBox::Yes: return kBoxAnswerYes;
    case QMessageBox::No: return kBoxAnswerNo;
    case QMessageBox::Cancel: return kBoxAnswerCancel;
    default: return question ? kBoxAnswerCancel : kBoxAnswerOk;
    }
}

}  // namespace plat::qt
