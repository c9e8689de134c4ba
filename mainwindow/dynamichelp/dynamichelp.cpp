/*
 * Drives dynamic help on the main form: a corner tool button on the menu bar, a one-second timer
 * that finds a keyword near the caret, and the View menu toggle and F1 action. The option lives in
 * the interface settings' Flags5 word. StartDynamicHelp reads it to show or hide the button and
 * start or stop the timer, and forgets the keyword when the option is off. Each tick passes the
 * caret's line to FindHelpKeyword, whose lookups ask the engine whether a CSS property or element
 * name exists. BuildDynamicHelpButton must run first: the caption and visibility calls do nothing
 * without the stored button.
 */
#include "mainwindow/dynamichelp/dynamichelp.h"

#include "mainwindow/form/runstate.h"
#include "mainwindow/form/vlmqeform.h"
#include "mainwindow/help/helpcommands.h"

#include "app/core/prgclass.h"
#include "app/core/volatileclass.h"
#include "app/settings/interfaceclass.h"
#include "engine/vlmengineapi.h"
#include "platform/qt/edit/editdocument.h"
#include "platform/qt/edit/editview.h"
#include "validation/engine/engineloader.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QToolButton>

namespace api = vlm::engineapi;

namespace {

bool engineKnows(int32_t code, const std::u16string& name)
{
  // No usable engine means no name is known, so no keyword is found and the caption keeps its
  // default text.
  const api::EntryPoints* engine = UsableEngine();
  if (!engine)
    return false;
  int32_t configuration = formstate::configHandle();
  // A missing configuration handle is made on demand from the run-time state; if that throws, the
  // name is treated as unknown and the exception does not reach the timer.
  if (configuration < 0 && prg && prg->runState) {
    try {
      configuration = loadDLLConfig(*prg->runState);
    } catch (...) {
      return false;
    }
  }
  // Negative answers are failures, not names the engine knows.
  return engine->VLMGetInteger4EZW(configuration, code, name.c_str()) > 0;
}

uint32_t* flags5()
{
  // Null when the program or its interface settings are gone; dynamic help then reads as off and
  // the toggle changes nothing.
  return prg && prg->interfaceSettings ? &prg->interfaceSettings->Flags5 : nullptr;
}

QToolButton* helpButton()
{
  volatileclass* state = prg ? prg->runState : nullptr;
  // Null when there is no run-time state, no stored widget, or a stored widget that is not a tool
  // button.
  return state ? qobject_cast<QToolButton*>(state->dynamicHelpButton) : nullptr;
}

} // namespace

HelpLookups& dynamicHelpLookups()
{
  // Made on the first call and returned by reference, so assigning to its members changes what
  // every later tick uses.
  static HelpLookups lookups{[](const std::u16string& name) { return engineKnows(api::kLookupCssProperty, name); },
                             [](const std::u16string& name) { return engineKnows(api::kLookupElement, name); }};
  return lookups;
}

bool DynamicHelpOn()
{
  const uint32_t* word = flags5();
  return word && (*word & kIfaceDynamicHelp);
}

void BuildDynamicHelpButton(TVLMQEForm& form)
{
  volatileclass* state = prg ? prg->runState : nullptr;
  // A stored button stops a second build; nothing is built without a run-time state or a menu bar.
  if (!state || state->dynamicHelpButton || !form.EditorMainMenuSPX)
    return;
  // The separator and the button share one holder, so ShowDynamicHelpButton hides or shows both by
  // hiding or showing the holder.
  auto* holder = new QWidget(form.EditorMainMenuSPX);
  holder->setObjectName("DynamicHelpItem");
  auto* layout = new QHBoxLayout(holder);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* separator = new QFrame(holder);
  separator->setFrameShape(QFrame::VLine);
  separator->setFrameShadow(QFrame::Sunken);
  layout->addWidget(separator);
  auto* button = new QToolButton(holder);
  button->setObjectName("DynamicHelpButton");
  button->setAutoRaise(true);
  button->setMinimumWidth(175);
  button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  button->setText(QStringLiteral("Dynamic Help"));
  button->setToolTip(QStringLiteral("Go to online help page."));
  button->setStatusTip(QStringLiteral("Go to online help page."));
  if (QAction* contents = form.action("HelpContents"))
    button->setIcon(contents->icon());
  layout->addWidget(button);
  form.EditorMainMenuSPX->setCornerWidget(holder, Qt::TopRightCorner);
  // A click opens help for the current keyword, as F1 does.
  QObject::connect(button, &QToolButton::clicked, &form, [&form] { ShowDynamicHelp(form); });
  // Stored last, so the guard above sees the button only once it is fully built.
  state->dynamicHelpButton = button;
}

void ShowDynamicHelpButton(TVLMQEForm& form)
{
  QToolButton* button = helpButton();
  if (!button)
    return;
  QWidget* holder = button->parentWidget();
  holder->setVisible(DynamicHelpOn());
  // The menu bar lays out its corner widget only when it is set.
  form.EditorMainMenuSPX->setCornerWidget(holder, Qt::TopRightCorner);
}

void UpdateDynamicHelpCaption(TVLMQEForm& form)
{
  QToolButton* button = helpButton();
  if (!button)
    return;
  // Only the CSS property and element kinds show their keyword; keyword color gives "color (F1)",
  // and any other kind shows the default text.
  const int kind = form.DynamicHelpKind;
  if (kind == kHelpKindCssProperty || kind == kHelpKindElement)
    button->setText(QString::fromStdU16String(form.DynamicHelpKeyword.toU16String()) + QStringLiteral(" (F1)"));
  else
    button->setText(QStringLiteral("Dynamic Help"));
}

void StartDynamicHelp(TVLMQEForm& form)
{
  ShowDynamicHelpButton(form);
  if (DynamicHelpOn()) {
    // The timer is made once and kept; later calls only restart it.
    if (!form.DynamicHelpTimer) {
      form.DynamicHelpTimer = new QTimer(&form);
      form.DynamicHelpTimer->setInterval(kDynamicHelpInterval);
      QObject::connect(form.DynamicHelpTimer, &QTimer::timeout, &form, [&form] { DynamicHelpTimerTick(form); });
    }
    form.DynamicHelpTimer->start();
    return;
  }
  // Off: kind and keyword are cleared, so the caption below falls back to "Dynamic Help".
  form.DynamicHelpKind = kHelpKindNone;
  form.DynamicHelpKeyword.setString(u"");
  // Looked up afresh when it is switched on again, wherever the caret stands.
  form.DynamicHelpLine = form.DynamicHelpColumn = -1;
  UpdateDynamicHelpCaption(form);
  if (form.DynamicHelpTimer)
    form.DynamicHelpTimer->stop();
}

void DynamicHelpTimerTick(TVLMQEForm& form)
{
  // No lookups while the form is closing.
  if (formstate::closing())
    return;
  auto* view = qobject_cast<vlm::EditView*>(form.CurrentEditView);
  vlm::EditDocument* document = view ? view->document() : nullptr;
  if (!document)
    return;
  // The column is the offset within the caret's line: caret 57 on a line starting at offset 50
  // gives column 7.
  const int caret = view->caretOffset();
  const int line = document->lineFromOffset(caret);
  const int column = caret - document->lineStart(line);
  // A caret that has not moved skips the lookup, so the engine is asked only after the caret
  // moves.
  if (line == form.DynamicHelpLine && column == form.DynamicHelpColumn)
    return;
  // Stored before the search, so a failed search is not repeated at the same place and the
  // previous keyword stays shown.
  form.DynamicHelpLine = line;
  form.DynamicHelpColumn = column;
  const std::u16string text = document->lineText(line);
  HelpKeyword found;
  if (!FindHelpKeyword(text, column, dynamicHelpLookups(), found))
    return;
  form.DynamicHelpKeyword.setStringAndStringLength(found.keyword.data(), static_cast<int>(found.keyword.size()));
  form.DynamicHelpKind = found.kind;
  UpdateDynamicHelpCaption(form);
}

void ViewMenusDynamicHelpClick(TVLMQEForm& form)
{
  // Flips only this bit; StartDynamicHelp then follows the new value.
  if (uint32_t* word = flags5())
    *word ^= kIfaceDynamicHelp;
  StartDynamicHelp(form);
}

void AttachDynamicHelp(TVLMQEForm& form)
{
  form.AttachCommand("ViewMenusDynamicHelp", [&form] { ViewMenusDynamicHelpClick(form); });
  // The check mark is refreshed from the option each time the menu opens.
  if (QMenu* menus = form.menu("ViewMenus"))
    QObject::connect(menus, &QMenu::aboutToShow, &form, [&form] {
      if (QAction* item = form.action("ViewMenusDynamicHelp"))
        item->setChecked(DynamicHelpOn());
    });
  auto* f1 = new QAction(QStringLiteral("Dynamic Help"), &form);
  f1->setObjectName("DynamicHelpF1");
  f1->setShortcut(QKeySequence(Qt::Key_F1));
  f1->setShortcutContext(Qt::WindowShortcut);
  form.addAction(f1);
  QObject::connect(f1, &QAction::triggered, &form, [&form] { ShowDynamicHelp(form); });
}
