// Enter or Return in a search window's list accepts the window, as its OK button does.
#pragma once

class QAbstractItemView;
class QDialog;

namespace sigap {

void acceptOnEnter(QAbstractItemView *list, QDialog *dialog);

} // namespace sigap
