// What assistive technology learns about the window's controls, read through QAccessible as
// a screen reader reads it.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>

#include "frm_bool_equ/frm_boolean_equ.h"
#include "frm_bool_equ/row_view.h"

namespace boolequ {
namespace {

// A control without an accessible interface yields a marker text instead of a null dereference, so
// a comparison with an expected name fails and prints the reason.
QString AccessibleText(QObject* object, QAccessible::Text kind) {
  QAccessibleInterface* control = QAccessible::queryAccessibleInterface(object);
  return control ? control->text(kind) : QStringLiteral("(no accessible interface)");
}

TEST(WindowAccessibility, EachControlHasItsNameAndADescription) {
  Tfrm_boolean_equ form;
  struct Case {
    QWidget* control;
    const char* name;
  };
  const Case cases[] = {
      {form.e1, "Left-hand side"},
      {form.M, "Operators"},
      {form.Button1, "Solve"},
      {form.e2, "Right-hand side"},
      {form.LV, "Truth table of the left-hand side"},
      {form.LW, "Truth table of the right-hand side"},
      {form.RET, "Answer"},
  };
  for (const Case& c : cases) {
    // Adds the control's object name to a failure message, since all the cases share the same two
    // checks.
    SCOPED_TRACE(c.control->objectName().toStdString());
    EXPECT_EQ(AccessibleText(c.control, QAccessible::Name), c.name);
    EXPECT_FALSE(AccessibleText(c.control, QAccessible::Description).isEmpty());
  }
}

// A control added later without a name and a description fails here.
TEST(WindowAccessibility, EveryControlInSightOfAssistiveTechnologyIsNamedAndDescribed) {
  Tfrm_boolean_equ form;
  QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&form);
  ASSERT_NE(window, nullptr);
  QStringList names;
  for (int i = 0; i < window->childCount(); ++i) {
    QAccessibleInterface* child = window->child(i);
    // Stops the test here, because the lines below dereference the child.
    ASSERT_NE(child, nullptr);
    const QString name = child->text(QAccessible::Name);
    EXPECT_FALSE(name.isEmpty()) << "child " << i;
    EXPECT_FALSE(child->text(QAccessible::Description).isEmpty()) << name.toStdString();
    names << name;
  }
  // The names were gathered in child order, so an extra, missing or reordered control fails here
  // even when it has both texts.
  EXPECT_EQ(names, QStringList({"Left-hand side", "Operators", "Solve", "Right-hand side",
                                "Truth table of the left-hand side",
                                "Truth table of the right-hand side", "Answer"}));
}

// The tooltip shows the verdict to the eye; a screen reader hears it with the description.
TEST(WindowAccessibility, AnswerDescriptionCarriesTheVerdictOfTheLastSolve) {
  Tfrm_boolean_equ form;
  // Read before any solve, this is the fixed part of the description, to which each expected text
  // below adds a verdict.
  const QString before = AccessibleText(form.RET, QAccessible::Description);
  // Solves the window's initial equation, a+b*c = b+a*c, whose sides differ only in rows 010 and
  // 100, which leaves 6 of 8.
  form.Button1Click();
  EXPECT_EQ(AccessibleText(form.RET, QAccessible::Description),
            before + " The sides agree for 6 of 8 assignments");
  EXPECT_EQ(AccessibleText(form.RET, QAccessible::Name), "Answer");
  // Makes the right side equal to the left, so all 8 rows agree.
  form.e2->setText("a+b*c");
  form.Button1Click();
  // Expecting the fixed part plus one verdict shows that a new solve replaces the old verdict and
  // does not append to it.
  EXPECT_EQ(AccessibleText(form.RET, QAccessible::Description),
            before + " The sides agree for every assignment (8 of 8)");
}

}  // namespace
}  // namespace boolequ
