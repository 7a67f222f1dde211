/*
 * Shows the built-in Markdown guide in a window that ShowGuide makes once for a parent and reuses;
 * the constructor loads the text through GuideText.
 */
#include "frm_bool_equ/guide_window.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "frm_bool_equ/window_texts.h"

namespace boolequ {

QString GuideText() {
  QFile file(QStringLiteral(":/guide/guide.md"));
  // A resource that cannot be opened gives an empty guide, not an error.
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll());
}

GuideWindow::GuideWindow(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("GuideWindow"));
  setWindowTitle(QStringLiteral("Guide"));
  auto* layout = new QVBoxLayout(this);
  browser_ = new QTextBrowser(this);
  browser_->setObjectName(QStringLiteral("guide"));
  browser_->setAccessibleName(QStringLiteral("Guide"));
  browser_->setToolTip(
      QStringLiteral("What to type, what the panes show, the dialogs and the keys."));
  // Otherwise a click on a link would load its target in place of the guide.
  browser_->setOpenLinks(false);
  browser_->setMarkdown(GuideText());
  layout->addWidget(browser_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  buttons->button(QDialogButtonBox::Close)->setToolTip(CloseToolTip());
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  resize(640, 560);
}

GuideWindow* ShowGuide(QWidget* window) {
  // Closing only hides the guide, so the next call finds it as it was left.
  auto* guide = window->findChild<GuideWindow*>();
  if (guide == nullptr) {
    guide = new GuideWindow(window);
    guide->setWindowFlag(Qt::Window);
  }
  guide->show();
  guide->raise();
  guide->activateWindow();
  return guide;
}

}  // namespace boolequ
