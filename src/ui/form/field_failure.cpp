/*
 * Words the explanation for a field whose text did not convert, and marks that field in the
 * window. Both detail overloads end in the one that takes a caption. The mark is a dynamic
 * property plus a style sheet, set together and dropped together, so the property can be asked
 * instead of the style.
 */
#include "ui/form/field_failure.h"

#include <QLineEdit>
#include <QVariant>

#include "ui/form/form_fields.h"

namespace zevlon {
namespace {

constexpr const char* kMarkProperty = "inputError";
const QString kMarkStyle = QStringLiteral("QLineEdit { border: 2px solid #d40000; }");

// The usual separator other than the field's: "0.1" typed under a ","
// locale, "0,1" under a "." one.
QChar OtherSeparator(std::string_view separator) {
    if (separator == ",") return QLatin1Char('.');
    if (separator == ".") return QLatin1Char(',');
    // A null character for a separator such as U+066B, which has no single usual counterpart; the
    // caller then leaves the hint out.
    return {};
}

}  // namespace

QString FieldFailureDetail(const FormField& row, const QString& typed, std::string_view separator) {
    return FieldFailureDetail(row.CaptionText.toString(), typed, separator);
}

QString FieldFailureDetail(const QString& caption, const QString& typed, std::string_view separator) {
    QString detail = QStringLiteral("Поле «%1».").arg(caption);
    const QChar other = OtherSeparator(separator);
    if (!other.isNull() && typed.contains(other)) {
        const QString expected = QString::fromUtf8(separator.data(), qsizetype(separator.size()));
        // With "," expected and "0.1" typed, this adds the example pair 0,5 and 0.5.
        detail += QStringLiteral(" Дробная часть отделяется знаком «") + expected + QStringLiteral("»: 0") + expected +
                  QStringLiteral("5, а не 0") + other + QStringLiteral("5.");
    }
    return detail;
}

void PointAtFailedField(QLineEdit& field) {
    field.setProperty(kMarkProperty, true);
    field.setStyleSheet(kMarkStyle);
    field.setFocus(Qt::OtherFocusReason);
    // Selecting leaves the text unchanged, so it cannot use up the one-shot handler connected
    // next, which has the field as its context and so ends with it.
    field.selectAll();
    // The first change of the text is the user's answer to the box.
    QObject::connect(
        &field, &QLineEdit::textChanged, &field,
        [&field] {
            field.setProperty(kMarkProperty, false);
            field.setStyleSheet(QString());
        },
        Qt::SingleShotConnection);
}

bool MarkedAsFailed(const QLineEdit& field) { return field.property(kMarkProperty).toBool(); }

}  // namespace zevlon
