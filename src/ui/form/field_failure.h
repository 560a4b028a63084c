// A START whose field does not read: the box names the field by its caption
// and, where the number was written with the other usual separator, says
// which one the field expects; after the box the field has the focus with its
// text selected, and it stays marked until its text changes.
#pragma once

#include <QString>
#include <string_view>

class QLineEdit;

namespace zevlon {

struct FormField;

// The box's informative text for `row`'s text `typed` under the decimal
// `separator`.
QString FieldFailureDetail(const FormField& row, const QString& typed, std::string_view separator);
// The same for a field known by its `caption` alone (a dialog's).
QString FieldFailureDetail(const QString& caption, const QString& typed, std::string_view separator);

// The field takes the focus with its text selected and is marked (its
// "inputError" property, a red frame) until its text changes.
void PointAtFailedField(QLineEdit& field);

// Whether the field is marked as the cause of the last failure.
bool MarkedAsFailed(const QLineEdit& field);

}  // namespace zevlon
