// The down arrow in a search field goes on into the list the search filters, as in a file
// dialog: the keyboard user types, then walks the results without reaching for Tab. The first row
// becomes current when none is.
#pragma once

#include <QObject>
#include <functional>

class QAbstractItemView;
class QLineEdit;

namespace besedka {

class DownArrowIntoView : public QObject {
  Q_OBJECT

 public:
  // `view` says which list the field filters now (the one on the shown tab); the filter belongs
  // to `field`.
  DownArrowIntoView(QLineEdit* field, std::function<QAbstractItemView*()> view);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::function<QAbstractItemView*()> view_;
};

}  // namespace besedka
