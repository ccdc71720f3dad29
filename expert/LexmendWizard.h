// The expert's wizard: registered with the IDE, it owns the menu
// controller and removes the menu when the IDE lets it go.
#pragma once

#include <memory>

#include "expert/LexmendMenu.h"
#include "ideapi/IdeServices.h"

namespace lexmend::expert {

class TLexmendWizard final : public lexmend::ide::IOTAWizard {
public:
    explicit TLexmendWizard(lexmend::ide::IBorlandIDEServices& services);
    ~TLexmendWizard() override;

    std::string GetIDString() override { return "Vantorel.Lexmend"; }
    std::string GetName() override { return "Lexmend"; }
    unsigned GetState() override { return lexmend::ide::wsEnabled; }
    void Execute() override {}
    void AfterSave() override {}
    void BeforeSave() override {}
    void Modified() override {}
    void Destroyed() override;

    TLexmendMenu* Menu() { return menu_.get(); }

private:
    std::unique_ptr<TLexmendMenu> menu_;
};

} // namespace lexmend::expert
