// The guide inside the program: a short text on what to type, what the panes mean, the
// dialogs and the keys, shown in a non-modal window that F1 and the Help entries open. The
// text is guide.md, built into the program; the README's user section holds the same text.
#pragma once

#include <QDialog>
#include <QString>

class QTextBrowser;

namespace boolequ {

// The guide's Markdown text, as built in.
QString GuideText();

class GuideWindow : public QDialog {
  Q_OBJECT

 public:
  explicit GuideWindow(QWidget* parent = nullptr);

  QTextBrowser* Browser() const { return browser_; }

 private:
  QTextBrowser* browser_;
};

// Shows the window's one guide, making it first when there is none, and brings it up.
GuideWindow* ShowGuide(QWidget* window);

}  // namespace boolequ
