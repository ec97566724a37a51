// CRepObject: the base of everything a report draws, with a name and the resources it uses.
#pragma once

#include <string>

#include "teplix/report/rep_device.h"
#include "teplix/report/rep_item.h"

namespace teplix {

class CRepDC;
class CRepResources;

class CRepObject : public CRepItem {
  public:
    void SetProperty(CRepKey&, const CRepArgs&) override {}
    int ObjectKind() const override { return kRepKindObject; }

    virtual void Draw(CRepDC&) {}
    // True when the object shows texts; it then takes the text.
    virtual bool SetText(const std::string&) { return false; }
    virtual bool GetText(std::string&) const { return false; }
    // Appends the object's value records ("name=text" and a zero byte, Windows-1251).
    virtual void SaveValue(std::string&) const {}
    // The object, or a grid's cell, that bears the name exactly; null otherwise.
    virtual CRepObject* FindByName(const std::string& name);
    virtual void SetName(const std::string& name) { name_ = name; }
    virtual void SetOwner(const CRepResources* owner) { owner_ = owner; }
    virtual void SetRect(const RepRect&) {}

    const std::string& Name() const { return name_; }
    const CRepResources* Owner() const { return owner_; }

  protected:
    std::string name_;
    const CRepResources* owner_ = nullptr;
};

}  // namespace teplix
