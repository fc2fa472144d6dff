#pragma once

// The application's style for one password field, masking its text with the field's own
// character: the desktop styles mask with a bullet, and the pages ask for "*".

#include <QApplication>
#include <QProxyStyle>
#include <QStyleFactory>

namespace gui {

class MaskCharacterStyle : public QProxyStyle {
 public:
  explicit MaskCharacterStyle(char32_t mask)
      : QProxyStyle(QStyleFactory::create(QApplication::style()->name())), mask_(mask) {}

  char32_t mask() const { return mask_; }

  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* data) const override {
    if (hint == SH_LineEdit_PasswordCharacter) return static_cast<int>(mask_);
    return QProxyStyle::styleHint(hint, option, widget, data);
  }

 private:
  char32_t mask_;
};

}  // namespace gui
