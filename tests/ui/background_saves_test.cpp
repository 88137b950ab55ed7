// The main window's saves in the background: the reply is shown before what the turn learned is
// on disk, the exit waits for it (the log counts it), and saves that keep failing open one box
// per file and failure streak, each use after a failure reading the file again; the phrase store
// window opened at once shows what the turn learned, and a backup made at once holds it.
#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <filesystem>
#include <string>

#include "phrasebase/PhraseList.h"
#include "phrasebase/StorageForm.h"
#include "support/FileSizeLimit.h"
#include "text/Cp1251.h"
#include "ui/PhraseStoreModel.h"
#include "ui/PhraseStoreWindow.h"
#include "ui/QtText.h"
#include "ui/console/tool/BaseArchive.h"
#include "ui/support/Form1Controls.h"
#include "ui/support/WindowFixture.h"

using besedka::TForm1;
using besedka::testing::CloseErrorBoxes;
using besedka::testing::ErrorBoxTexts;
using besedka::testing::TypeText;
using besedka::testing::ViewLines;
using besedka::testing::WindowFixture;

namespace {

// A store large enough that its save is still being written when the next use comes.
besedka::PhraseList LargeStore() {
  besedka::PhraseList store;
  store.Append(besedka::Utf8ToCp1251("Фразы"));
  for (int i = 0; i < 60000; ++i) {
    store.Append(besedka::Utf8ToCp1251("ЗАПИСЬ НОМЕР ") + std::to_string(i) + "^" +
                 besedka::Utf8ToCp1251("Ответ;"));
  }
  return store;
}

void Say(TForm1& form, const QString& phrase) {
  TypeText(besedka::testing::Edit1(form), phrase);
  form.SpeedButton1Click();
}

}  // namespace

class BackgroundSavesTest : public QObject {
  Q_OBJECT

 private slots:
  void theExitWaitsForWhatTheTurnLearnedAndCountsIt() {
    WindowFixture fixture;
    fixture.WriteOneRowReplies();
    // Large enough that its save is still being written when the exit comes.
    besedka::PhraseList store;
    store.Append(besedka::Utf8ToCp1251("Фразы"));
    for (int i = 0; i < 60000; ++i) {
      store.Append(besedka::Utf8ToCp1251("ЗАПИСЬ НОМЕР ") + std::to_string(i) + "^" +
                   besedka::Utf8ToCp1251("Ответ;"));
    }
    store.Save(fixture.folder() / "Base/Words.Dat");
    TForm1& form = fixture.CreateSettled();
    fixture.session().state().PrevReply = besedka::Utf8ToCp1251("Понятно.");
    Say(form, QStringLiteral("совсем новая фраза"));
    QCOMPARE(ViewLines(form).last(), QStringLiteral("Понятно."));
    form.N4Click();
    QVERIFY(form.isHidden());
    QCOMPARE(ErrorBoxTexts(), QStringList());
    const QStringList saved = fixture.ReadBase("Words.Dat");
    QCOMPARE(saved.size(), store.Count() + 1);
    QCOMPARE(saved.last(), QStringLiteral("СОВСЕМ НОВАЯ ФРАЗА.^"));
    QVERIFY(fixture.ReadBase("Log.Lorvan")
                .contains(QStringLiteral("//Загружено фраз выученных программой: 60001")));
  }

  void thePhraseStoreWindowOpenedRightAfterATurnShowsWhatItLearned() {
    WindowFixture fixture;
    fixture.WriteOneRowReplies();
    const besedka::PhraseList store = LargeStore();
    store.Save(fixture.folder() / "Base/Words.Dat");
    TForm1& form = fixture.CreateSettled();
    fixture.session().state().PrevReply = besedka::Utf8ToCp1251("Понятно.");
    Say(form, QStringLiteral("совсем новая фраза"));
    besedka::testing::Item(form, "N41")->trigger();
    auto* window = besedka::testing::Find<besedka::PhraseStoreWindow>(form, "PhraseStoreWindow");
    const besedka::PhraseStoreModel& shown = window->records();
    QCOMPARE(static_cast<int>(shown.LineCount()), store.Count() + 1);
    QCOMPARE(QString::fromStdString(besedka::Cp1251ToUtf8(shown.Line(shown.LineCount() - 1))),
             QStringLiteral("СОВСЕМ НОВАЯ ФРАЗА.^"));
    window->close();
    QCOMPARE(ErrorBoxTexts(), QStringList());
  }

  void aBackupMadeRightAfterATurnHoldsWhatItLearned() {
    WindowFixture fixture;
    fixture.WriteOneRowReplies();
    const besedka::PhraseList store = LargeStore();
    store.Save(fixture.folder() / "Base/Words.Dat");
    TForm1& form = fixture.CreateSettled();
    fixture.session().state().PrevReply = besedka::Utf8ToCp1251("Понятно.");
    Say(form, QStringLiteral("совсем новая фраза"));
    auto* window = besedka::testing::Find<besedka::PhraseStoreWindow>(form, "PhraseStoreWindow");
    const std::filesystem::path archive = fixture.folder() / "copy.tar.gz";
    window->SetBackupFileQuestion(
        [&](QWidget*) { return QString::fromStdString(archive.string()); });
    window->SaveBackup();
    QCOMPARE(ErrorBoxTexts(), QStringList());
    bool found = false;
    for (const besedka::ArchivedFile& file : besedka::ReadBaseBackup(archive)) {
      if (file.name != "Words.Dat") continue;
      found = true;
      const std::vector<std::string> entries = besedka::ReadStorageForm(file.bytes);
      QCOMPARE(static_cast<int>(entries.size()), store.Count() + 1);
      QCOMPARE(QString::fromStdString(besedka::Cp1251ToUtf8(entries.back())),
               QStringLiteral("СОВСЕМ НОВАЯ ФРАЗА.^"));
    }
    QVERIFY(found);
  }

  void failingSavesOpenOneBoxPerStreakAndTheNextUseReadsTheFileAgain() {
    WindowFixture fixture;
    fixture.WriteOneRowReplies();
    TForm1& form = fixture.CreateSettled();
    fixture.session().state().PrevReply = besedka::Utf8ToCp1251("Понятно.");
    const QString w2 = QString::fromStdString((fixture.folder() / "Base/W2.Dat").string());
    const QString words = QString::fromStdString((fixture.folder() / "Base/Words.Dat").string());
    // Both files fail, and each is named: one file's failure never hides another's.
    const QStringList both{"Cannot create file " + w2 + ": file too large",
                           "Cannot create file " + words + ": file too large"};
    {
      besedka::testing::FileSizeLimit limit(8);
      Say(form, QStringLiteral("первая"));
      Say(form, QStringLiteral("вторая"));
      // Each reply is shown although its saves fail.
      QCOMPARE(ViewLines(form), (QStringList{"Первая.", "Понятно.", "Вторая.", "Понятно."}));
      fixture.session().AwaitSaves();
    }
    QStringList shown = ErrorBoxTexts();
    shown.sort();
    QCOMPARE(shown, both);
    CloseErrorBoxes();
    // What failed is not on disk, and the next turn reads the files as they are.
    QCOMPARE(fixture.ReadBase("W2.Dat"), QStringList{"Понятно."});
    Say(form, QStringLiteral("третья"));
    form.FinishSaves();
    QCOMPARE(fixture.ReadBase("W2.Dat"), (QStringList{"Понятно.", "Третья."}));
    QCOMPARE(fixture.ReadBase("Words.Dat").last(), QStringLiteral("__ТРЕТЬЯ.^"));
    QCOMPARE(fixture.ReadBase("Words.Dat").size(), 2);
    QCOMPARE(ErrorBoxTexts(), QStringList());
    // A success ended the streak: the next failure opens a box again.
    {
      besedka::testing::FileSizeLimit limit(8);
      Say(form, QStringLiteral("четвёртая"));
      fixture.session().AwaitSaves();
    }
    shown = ErrorBoxTexts();
    shown.sort();
    QCOMPARE(shown, both);
    CloseErrorBoxes();
  }
};

QTEST_MAIN(BackgroundSavesTest)
#include "background_saves_test.moc"
