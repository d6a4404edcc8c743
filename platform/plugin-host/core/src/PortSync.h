#pragma once
// Keeping the test ports in step with the project across faults: which ports
// no longer hold what their last apply gave them, restarting those at the
// next apply, and what each port's apply must be shown beyond the changes.
//
// Where recovery belongs. The protocol libraries send a port the changes
// since the last apply, as the object states tell them; they do not recover
// from a port that took part of an apply, lost a reply or went away. The host
// does, as a framework host does with its chassis:
// - every apply is committed; a port that took its part is in step with it;
// - a port on which anything went wrong during an apply (a handler or a reply
//   of it failed, it refused or did not answer a request, it went offline),
//   and a port that went offline at any time, is out of step: nobody knows
//   what it holds;
// - at the next apply that finds it online, an out-of-step port is restarted
//   (taken offline so every library forgets and deletes what it put there,
//   emptied, brought back) and its apply sees all its objects as new;
// - a router that moved between ports reads, in its old port's apply, as a
//   router whose configuration was removed and, in its new port's, as new.
// So the ports that did take an apply keep it and are never resent, and a
// fault on one port never reaches another.
#include <map>
#include <string>
#include <vector>

#include "qor/core/Apply.h"
#include "qor/core/Port.h"
#include "qor/framework/Scriptable.h"

namespace qor::core {

class PortSync {
 public:
  // Leaves the port out of step (the first reason since it was last in step is kept).
  static void MarkOutOfStep(CPort& port, const std::string& reason);
  // The port went offline: every library was told and forgot what it kept for it.
  static void NoteOffline(CPort& port);
  // The libraries work with the port (its handlers run): they keep things for it again.
  static void NoteApplying(CPort& port) { port.forgotten_ = false; }
  // What a test port reports of a request it refused or could not answer;
  // it counts while an apply runs (a refused command changes no configuration).
  static void NotePortFault(CPort& port, const std::string& what);

  // Before the ports' handlers: restarts the online ports out of step and
  // answers the views the ports' applies need (none for most ports).
  static std::map<CPort*, qor::framework::ApplyView> Prepare(const qor::framework::ScriptableVec& ports);
  // After the apply: an error for each port that fell out of step in it
  // without an error of its own.
  static void Finish(const qor::framework::ScriptableVec& ports, ApplyResult& result);

 private:
  static void Restart(CPort& port);
};

}  // namespace qor::core
