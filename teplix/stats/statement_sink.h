// Where a statement's named values go: the report of a statement document, or a recorder
// (tests and the command line's --vars) that keeps every call in order.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace teplix {

class StatementSink {
  public:
    virtual ~StatementSink() = default;
    virtual void SetVariable(const std::string& name, const std::string& text) = 0;
};

class RecordingSink final : public StatementSink {
  public:
    void SetVariable(const std::string& name, const std::string& text) override {
        calls.emplace_back(name, text);
    }

    // The text of the last call that set the name, or null.
    const std::string* Find(const std::string& name) const {
        for (auto it = calls.rbegin(); it != calls.rend(); ++it)
            if (it->first == name) return &it->second;
        return nullptr;
    }

    std::vector<std::pair<std::string, std::string>> calls;
};

// Passes every value on to two sinks (a report and a recorder, for instance).
class TeeSink final : public StatementSink {
  public:
    TeeSink(StatementSink& a, StatementSink& b) : a_(a), b_(b) {}
    void SetVariable(const std::string& name, const std::string& text) override {
        a_.SetVariable(name, text);
        b_.SetVariable(name, text);
    }

  private:
    StatementSink& a_;
    StatementSink& b_;
};

}  // namespace teplix
