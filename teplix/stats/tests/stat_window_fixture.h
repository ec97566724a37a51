// A statistics window over a generated month in an MDI area, with the program's settings
// pointed at the repository's templates and every dialog answered by the test.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDateEdit>
#include <QListWidget>
#include <QMdiArea>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "teplix/report/rep_object.h"
#include "teplix/report/ui/rep_frame.h"
#include "teplix/shell/settings_store.h"
#include "teplix/stats/tests/statement_fixture.h"
#include "teplix/stats/ui/stat_frame.h"
#include "teplix/stats/ui/stat_view.h"

namespace teplix::testing {

inline void EnsureApplication() {
    if (QApplication::instance()) return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "teplix_stats_tests";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
}

// The text of a named cell or label of a report; empty when the report has none of that name.
inline std::string ReportText(CReport& report, const std::string& name) {
    std::string text;
    for (const auto& object : report.Objects())
        if (CRepObject* found = object->FindByName(name)) {
            found->GetText(text);
            return text;
        }
    return text;
}

class StatWindowTest : public ::testing::Test {
  protected:
    static constexpr DateTime kStart{2026, 11, 1, 0, 0, 0};

    void SetUp() override {
        EnsureApplication();
        store_.programFolder = TG_SOURCE_DIR "/teplix/";
        area_ = std::make_unique<QMdiArea>();
        area_->resize(1280, 800);
        area_->show();
        document_ = std::make_shared<CStatDoc>(messages_);
        Fill(CleanArchive(3, kStart, 30 * 24));  // 01.11 00:00 to 01.12 00:00
        frame_ = new CStatFrame(document_, store_, messages_);
        area_->addSubWindow(frame_);
        frame_->show();
        frame_->SetDialogRunner([this](QDialog& dialog) { return Answer(dialog); });
    }

    void Fill(const sim::ArchiveOptions& options) {
        const sim::ArchiveResult result = sim::GenerateArchive(options);
        ASSERT_TRUE(document_->SetStatistics(GeneratedSettings(result), GeneratedRecords(result)));
    }

    // Dialogs are accepted as they open unless the test answers otherwise.
    int Answer(QDialog& dialog) {
        asked_.push_back(dialog.windowTitle().toStdString());
        return answer_ ? answer_(dialog) : QDialog::Accepted;
    }

    // Answers the date dialogs with `first` and `last` and accepts every other dialog.
    void AnswerDates(QDate first, QDate last) {
        answer_ = [first, last](QDialog& dialog) {
            const auto edits = dialog.findChildren<QDateEdit*>();
            if (!edits.empty()) edits.front()->setDate(first);
            if (edits.size() > 1) edits.back()->setDate(last);
            return int(QDialog::Accepted);
        };
    }

    CStatView& View() { return *frame_->View(); }

    // Selects the listed lines (and only them).
    void Select(const std::vector<int>& rows) {
        View().DateList()->clearSelection();
        for (int row : rows) View().DateList()->item(row)->setSelected(true);
    }

    std::vector<CRepFrame*> StatementWindows() const {
        std::vector<CRepFrame*> frames;
        for (QMdiSubWindow* w : area_->subWindowList())
            if (auto* f = qobject_cast<CRepFrame*>(w)) frames.push_back(f);
        return frames;
    }

    RecordingMessages messages_;
    SettingsStore store_;
    std::unique_ptr<QMdiArea> area_;
    std::shared_ptr<CStatDoc> document_;
    CStatFrame* frame_ = nullptr;
    std::vector<std::string> asked_;
    std::function<int(QDialog&)> answer_;
};

}  // namespace teplix::testing
