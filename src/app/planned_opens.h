#pragma once

#include <optional>
#include <string>

#include "night_plan.h"
#include "text_line_file.h"

namespace newsjuggle {

// The night's plan as the run's file table follows it: a name the plan looked
// at is opened at the host path the plan found, and its handle must be the
// file the plan saw there, and when it is written none of the files the run
// keeps. A handle that is not means the name was changed since the look: it
// is refused before anything is written to it or cut (RunError
// PathFileAccessError; FileAlreadyOpen for a kept file). A file the run
// makes under a name the plan saw nothing under is the plan's from then on.
class PlannedOpens : public NamePlan {
 public:
  // entry is the entry the run puts in place, once it is selected.
  PlannedOpens(NightPlan& plan, const std::string& entry) : plan_(plan), entry_(entry) {}

  const ResolvedName* resolvedName(std::string_view written) override;
  const std::string* plannedPath(const ResolvedName& name) override;
  void checkHandle(const ResolvedName& name, OpenMode mode, const host::FileIdentity& opened) override;

 private:
  NightPlan& plan_;
  const std::string& entry_;
};

}  // namespace newsjuggle
