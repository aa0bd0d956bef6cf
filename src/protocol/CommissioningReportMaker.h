#pragma once
// The commissioning report put together from a finished readout of the controller, the
// setup it is held against and the installation record: who it is for, whether the
// controller holds the setup, the units' verdict, the traces and the last programming.

#include <ctime>
#include <string>
#include <vector>

#include "document/CommissioningReport.h"

namespace corvane {

class CControllerReadout;

struct ReportSetup {
    CSetup setup;
    std::string name;  // UTF-8
    std::string path;  // empty: not saved
    std::string sha256;
};

// recordPath: the installation record (empty: none is read). parties: as entered.
CommissioningReport MakeCommissioningReport(const ReportSetup& setup,
                                            const CControllerReadout& readout,
                                            const InstallationParties& parties,
                                            const std::string& recordPath, std::time_t now);

// Who the record says the installation is for; empty fields when it does not know.
InstallationParties RecordedParties(const std::string& recordPath,
                                    const std::vector<std::string>& serials);
// The fields given fill those of the record that are empty and replace the others: so each is
// typed once. The result is kept in the record (not when serials is empty: no installation to
// keep it for); false with error when the record cannot be written.
InstallationParties MergeParties(const InstallationParties& recorded,
                                 const InstallationParties& given);
bool RememberParties(const std::string& recordPath, const std::vector<std::string>& serials,
                     const InstallationParties& parties, std::string& error);

}  // namespace corvane
