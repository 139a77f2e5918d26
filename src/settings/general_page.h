// The General page of the options sheet: repository, protocol, compression level and encryption,
// stored in the Cvs section of the settings file; a new local repository is initialised on OK.
#pragma once

#include "context/provider_context.h"
#include "platform/dialogs.h"

#include <string>

namespace corvane {

// The protocol names of an "info" listing, in its order: two header lines, then one protocol per line
// (the text before its first space; a line's carriage return is dropped).
std::vector<std::string> ProtocolListOf(const std::string& listing);

class CCfgGeneral : public platform::ui::PropertyPage {
  public:
    explicit CCfgGeneral(ProviderContext* context);

    ProviderContext* context;
    std::string protocol;
    std::string repository;
    int encrypt = 0;
    int compressionLevel = 5;
    // The CVS client's path: the context's, until the user changes it.
    std::string clientPath;
    // A write of the settings failed while the page was shown (the user was told).
    bool writeFailed = false;

  protected:
    void DoDataExchange(platform::ui::DataExchange& dx) override;
    bool OnInitDialog() override;
    void OnCommand(int id, Notify what) override;
    bool OnApply() override;

  private:
    void FillProtocols();
    void Browse();
    // Shows what the client in the path box answers, or why it does not start. The client is asked
    // only when the path is not the one last shown, or when the user asks with `again`; an answer
    // learned before is not asked twice.
    void ShowClient(bool again);
    // Writes the four keys; a failure is shown to the user and remembered. False when it failed.
    bool WriteSettings();
    // The OK step of an accepted apply: a local repository that lacks its CVSROOT is initialised,
    // and the settings are written again.
    bool AcceptSettings();

    // The path whose answer the page shows, and the client path in use when the page opened.
    std::string shownClient_;
    std::string clientInUse_;
};

} // namespace corvane
