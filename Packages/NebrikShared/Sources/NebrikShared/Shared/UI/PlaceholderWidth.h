#pragma once
// A search field sized to its placeholder: a translation may be longer than the
// field's usual width, and a cut placeholder no longer says what the field does.
class QLineEdit;

namespace NebrikShared {

// The narrowest width at which the field shows its placeholder whole: the text,
// the frame and text margins, the room Qt keeps beside the text, and the clear
// button's place when the field has one.
int placeholderWidth(const QLineEdit& field);
// Keeps the field at least that wide, and at least `preferred`; call it again
// when the placeholder or the font changes.
void fitPlaceholder(QLineEdit& field, int preferred = 0);

}  // namespace NebrikShared
