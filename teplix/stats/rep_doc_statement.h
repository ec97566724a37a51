// The statement document (CRepDoc) seen by the statement command, and a document without a
// window for the command line, tests and benchmarks.
#pragma once

#include <functional>

#include "teplix/report/rep_doc.h"
#include "teplix/report/report.h"
#include "teplix/stats/statement_start.h"

namespace teplix {

// Every value goes into the report through the document.
class RepDocSink final : public StatementSink {
  public:
    explicit RepDocSink(CRepDoc& doc) : doc_(doc) {}
    void SetVariable(const std::string& name, const std::string& text) override {
        doc_.SetVariable(name, text);
    }

  private:
    CRepDoc& doc_;
};

// A statement document whose one view is the report itself, never shown on a screen.
class HeadlessStatement final : public StatementDocument, private CRepDocView {
  public:
    HeadlessStatement(StatementSettings& settings, Messages& messages)
        : doc_(settings, messages), sink_(doc_) {
        doc_.AddView(this);
    }
    ~HeadlessStatement() override { doc_.RemoveView(this); }

    bool LoadTemplateByCode(int code) override { return doc_.LoadTemplateByCode(code); }
    StatementSink& Sink() override { return sink_; }
    void Show() override { shown_ = true; }
    void Close() override { closed_ = true; }

    CRepDoc& Doc() { return doc_; }
    CReport& Report() override { return report_; }
    bool Shown() const { return shown_; }
    bool Closed() const { return closed_; }

  private:
    void OnUpdate() override {}

    CReport report_;
    CRepDoc doc_;
    RepDocSink sink_;
    bool shown_ = false;
    bool closed_ = false;
};

}  // namespace teplix
