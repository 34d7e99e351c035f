// Qt's own texts in Dutch: the translation is found beside the program or in the system's Qt, and
// the file dialogs, the text fields' menus and the standard buttons speak it.
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTranslator>

#include <gtest/gtest.h>

#include <memory>

#include "tests/support/temp_folder.h"
#include "ui/main_window.h"
#include "ui/program.h"

namespace rasterbok {
namespace {

// The menu's texts in order, without separators. Qt puts a shortcut behind a tab in the action's
// text, so "&Ongedaan maken\tCtrl+Z" gives "&Ongedaan maken"; the mnemonic's ampersand stays, and
// expected texts must carry it.
QStringList ActionTexts(const QMenu& menu) {
  QStringList texts;
  for (const QAction* action : menu.actions()) {
    if (!action->isSeparator()) texts << action->text().section(QLatin1Char('\t'), 0, 0);
  }
  return texts;
}

TEST(QtDutch, TheSystemTranslationIsLoadedAndQtsTextsAreDutch) {
#ifdef _WIN32
  GTEST_SKIP() << "it needs the system's qtbase_nl.qm, which a Qt on Windows has not (the program takes the copy beside it)";
#endif
  TempFolder programDirectory;  // nothing beside the program
  QTranslator translator;
  const std::filesystem::path loaded = LoadQtDutchTranslation(translator, programDirectory.Path());
  ASSERT_FALSE(loaded.empty()) << "qtbase_nl.qm of qt6-translations-l10n is not installed";
  EXPECT_EQ(loaded.filename(), "qtbase_nl.qm");
  // Installed before any widget below is made, since these take their texts from the installed
  // translators while being built.
  ASSERT_TRUE(QApplication::installTranslator(&translator));

  // Made without a parent, so the pointer here owns the dialog.
  const std::unique_ptr<QFileDialog> save(MakeGameFileDialog({true, {QStringLiteral("Text Files (*.TXT)")}, {}}, nullptr));
  EXPECT_EQ(save->windowTitle(), QStringLiteral("Opslaan als"));
  EXPECT_EQ(save->labelText(QFileDialog::FileName), QStringLiteral("Bestands&naam:"));
  EXPECT_EQ(save->labelText(QFileDialog::Accept), QStringLiteral("Op&slaan"));
  EXPECT_EQ(save->labelText(QFileDialog::Reject), QStringLiteral("Annuleren"));
  // The file type filters are the program's own texts.
  EXPECT_EQ(save->nameFilters(), QStringList{QStringLiteral("Text Files (*.TXT)")});

  QLineEdit field;
  // The caller owns this menu; declared after the field, it is also destroyed before it.
  const std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
  const QStringList items = ActionTexts(*menu);
  EXPECT_TRUE(items.contains(QStringLiteral("&Ongedaan maken"))) << items.join(QLatin1Char('|')).toStdString();
  EXPECT_TRUE(items.contains(QStringLiteral("Alles selecteren"))) << items.join(QLatin1Char('|')).toStdString();

  QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Annuleren"));
  // The application is shared by the whole suite, so later tests must not inherit the Dutch texts.
  QApplication::removeTranslator(&translator);
}

TEST(QtDutch, TheCopyBesideTheProgramComesFirstAndADamagedOneIsPassedOver) {
#ifdef _WIN32
  GTEST_SKIP() << "it needs the system's qtbase_nl.qm, which a Qt on Windows has not (the program takes the copy beside it)";
#endif
  QTranslator system;
  TempFolder nothing;
  // An empty folder forces the search on to the system's file. Its path is both the source of the
  // copy below and the expected fallback, so the test cannot go on without it.
  const std::filesystem::path systemFile = LoadQtDutchTranslation(system, nothing.Path());
  ASSERT_FALSE(systemFile.empty());

  TempFolder installed;
  std::filesystem::create_directory(installed / "translations");
  std::filesystem::copy_file(systemFile, installed / "translations" / "qtbase_nl.qm");
  QTranslator beside;
  // Both files have the same contents, so only the returned path tells which one was taken.
  EXPECT_EQ(LoadQtDutchTranslation(beside, installed.Path()), installed / "translations" / "qtbase_nl.qm");
  // Asked of the translator itself: none is installed in this test, so widgets would not show its
  // texts.
  EXPECT_EQ(beside.translate("QFileDialog", "Save As"), QStringLiteral("Opslaan als"));

  TempFolder damaged;
  std::filesystem::create_directory(damaged / "translations");
  damaged.Write("translations/qtbase_nl.qm", "not a translation");
  QTranslator fallback;
  // The damaged file exists under the right name, so being found is not enough: it has to load
  // before its path is returned.
  EXPECT_EQ(LoadQtDutchTranslation(fallback, damaged.Path()), systemFile);
}

}  // namespace
}  // namespace rasterbok
