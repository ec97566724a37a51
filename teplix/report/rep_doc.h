// CRepDoc: the statement document. It loads the template for a statement code into the report
// of its first view, stores and reads the .vst file, and sets the subscriber number and the
// system name.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "teplix/base/platform_names.h"
#include "teplix/report/report.h"
#include "teplix/report/statement_settings.h"

namespace teplix {

// Document type string 135: title, document name, new-file name, filter, extension, type id, type
// name.
inline constexpr const char* kRepDocTypeString =
    "\nВедомость\nRep\nВедомость (*.vst) \n.vst\nRep.Document\nRep Document";

// What a statement document needs of each of its views.
class CRepDocView {
  public:
    virtual ~CRepDocView() = default;
    virtual CReport& Report() = 0;
    // The page or its texts changed: recompute scroll sizes and repaint.
    virtual void OnUpdate() = 0;
    // Shows the view's frame and makes it the active child window.
    virtual void ShowFrame() {}
};

class CRepDoc {
  public:
    CRepDoc(StatementSettings& settings, Messages& messages);
    CRepDoc(const CRepDoc&) = delete;
    CRepDoc& operator=(const CRepDoc&) = delete;

    void AddView(CRepDocView* view);
    void RemoveView(CRepDocView* view);
    const std::vector<CRepDocView*>& Views() const { return views_; }
    void UpdateAllViews();

    // The report of the first view, taken when first needed; null without views.
    CReport* Report();
    std::int32_t StatementCode() const { return code_; }
    bool LoadFailed() const { return loadFailed_; }
    const std::string& PathName() const { return pathName_; }

    // Template file for a code (none when unsupported), as chosen by VID_P1P2.
    static std::optional<std::string> TemplateFileName(std::int32_t code, int vidP1P2);
    // The folder by TNARABOTKI and the file name by VID_P1P2; none for an unsupported code.
    std::optional<std::string> TemplatePath(std::int32_t code) const;
    bool LoadTemplateByCode(std::int32_t code);

    bool SetVariable(const std::string& name, const std::string& text);
    void ShowFrame();

    // Storing: the file's bytes. Reading: from the file's bytes; sets the load-failed flag.
    std::string Serialize();
    void Serialize(std::string_view bytes);
    // The framework's open and save: whole files, messages on failure.
    bool OnOpenDocument(const std::string& path);
    bool OnSaveDocument(const std::string& path, SpecialTarget special = SpecialTarget::Refuse);

    // Commands 32799 and 32802 after their dialogs: the number reaches "ABONNUM", the name
    // "SYSTEM". Before dialog 140 opens, the number to show: the network address when ABON_485
    // is 1.
    std::int32_t SubscriberNumberForDialog();
    void ApplySubscriberNumber(bool equalsNetworkAddress, std::int32_t number);
    void ApplySystemName(const std::string& name);

    StatementSettings& Settings() { return settings_; }
    Messages& UserMessages() { return messages_; }

  private:
    // Header and code of a .vst file, then its template; false (after the message, with the
    // load-failed flag set) when either is wrong.
    bool BeginLoad(std::string_view head);

    StatementSettings& settings_;
    Messages& messages_;
    std::vector<CRepDocView*> views_;
    CReport* report_ = nullptr;
    std::int32_t code_ = 0;
    bool loadFailed_ = false;
    std::string pathName_;
};

}  // namespace teplix
