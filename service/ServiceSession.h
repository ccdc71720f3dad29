// The checking service started inside another program: what loading the
// library and INITDLL do, for a host that runs the service's source check in
// its own process. The host reaches the service's spell checker through the
// engine's interface only, so it needs nothing of the dialogs.
#pragma once

#include <memory>
#include <string_view>

namespace lexmend {

class TDMStoredComp;
class TZelvikSpell3Base;

class TServiceSession {
public:
    // Makes the data module and the global state of `key`; throws Exception.
    explicit TServiceSession(std::string_view key);
    ~TServiceSession();
    TServiceSession(const TServiceSession&) = delete;
    TServiceSession& operator=(const TServiceSession&) = delete;

    // The data module's spell checker.
    TZelvikSpell3Base& Spell();
    // Turns the service's option "comments" on (or off) for this process only.
    void CheckComments(bool on = true);
    bool ChecksComments() const;
    // Sets the service's option "codeprofile" for this process only and
    // the spell checker's profile with it.
    void SetCodeProfile(bool on);

private:
    std::unique_ptr<TDMStoredComp> dataModule_;
};

} // namespace lexmend
