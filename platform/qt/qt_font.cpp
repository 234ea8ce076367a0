// The dialog font and the base units measured from it.
#include <QFontDatabase>
#include <QFontMetrics>
#include <QStringList>

#include "platform/qt/qt_internal.h"

namespace lcdsim::plat::qt {

namespace {

// Faces that carry the Hangul syllables, in order of preference, for when
// the template's own face is not installed.
constexpr const char* kKoreanFallbacks[] = {
    "NanumGothic", "Noto Sans CJK KR", "Noto Sans KR", "UnDotum", "Baekmuk Gulim", "Baekmuk Dotum",
};

bool Installed(const QString& family) {
    return QFontDatabase::families().contains(family, Qt::CaseInsensitive);
}

QString KoreanFamily(const QString& wanted) {
    if (!wanted.isEmpty() && Installed(wanted)) return wanted;
    for (const char* face : kKoreanFallbacks)
        if (Installed(QString::fromUtf8(face))) return QString::fromUtf8(face);
    const QStringList korean = QFontDatabase::families(QFontDatabase::Korean);
    return korean.isEmpty() ? QString() : korean.front();
}

}  // namespace

QFont ChooseDialogFont(const DialogFont& font) {
    QFont chosen;
    const QString family = KoreanFamily(QString::fromUtf8(font.faceName != nullptr ? font.faceName : ""));
    if (!family.isEmpty()) chosen.setFamilies({family});
    chosen.setPointSize(font.pointSize > 0 ? font.pointSize : 9);
    chosen.setWeight(font.weight >= 600 ? QFont::Bold : QFont::Normal);
    chosen.setItalic(font.italic);
    return chosen;
}

// Horizontally the average width of the 52 Latin letters, rounded to the
// nearest pixel; vertically the font's line height without leading.
DialogBaseUnits MeasureBaseUnits(const QFont& font) {
    const QFontMetrics metrics(font);
    const int letters = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    return {(letters / 26 + 1) / 2, metrics.height()};
}

}  // namespace plat::qt
