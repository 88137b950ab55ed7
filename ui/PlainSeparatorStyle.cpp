/*
 * Passes each draw and size request on to the base style, but swaps the option of a separator that
 * has text for a textless copy. Both overrides ask the same helper, so the room a menu gives a
 * separator matches what is painted there.
 */
#include "ui/PlainSeparatorStyle.h"

#include <QApplication>
#include <QStyleFactory>
#include <QStyleOptionMenuItem>
#include <optional>

namespace besedka {
namespace {

// The option with its text dropped when it draws a separator, nothing otherwise.
std::optional<QStyleOptionMenuItem> PlainSeparator(const QStyleOption* option) {
  // The cast gives null for a null option or one of another type, and the callers then pass the
  // original on.
  const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
  if (!item || item->menuItemType != QStyleOptionMenuItem::Separator || item->text.isEmpty()) {
    return std::nullopt;
  }
  // The option is const and belongs to the caller, so the text is cleared in a copy.
  QStyleOptionMenuItem plain(*item);
  plain.text.clear();
  return plain;
}

}  // namespace

// A style of the application's own kind; QProxyStyle owns it.
PlainSeparatorStyle::PlainSeparatorStyle()
    : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}

void PlainSeparatorStyle::drawControl(ControlElement element, const QStyleOption* option,
                                      QPainter* painter, const QWidget* widget) const {
  if (element == CE_MenuItem) {
    if (const std::optional<QStyleOptionMenuItem> plain = PlainSeparator(option)) {
      QProxyStyle::drawControl(element, &*plain, painter, widget);
      return;
    }
  }
  QProxyStyle::drawControl(element, option, painter, widget);
}

QSize PlainSeparatorStyle::sizeFromContents(ContentsType type, const QStyleOption* option,
                                            const QSize& size, const QWidget* widget) const {
  if (type == CT_MenuItem) {
    if (const std::optional<QStyleOptionMenuItem> plain = PlainSeparator(option)) {
      return QProxyStyle::sizeFromContents(type, &*plain, size, widget);
    }
  }
  return QProxyStyle::sizeFromContents(type, option, size, widget);
}

}  // namespace besedka
