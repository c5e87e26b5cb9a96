#pragma once
// How the program's front ends load a project: the projects folder stands in for an output folder
// that has gone, and old frames' sound lengths are read from their WAV files.
#include "platform/paths.h"
#include "project/project_file.h"
#include "project/wav_length.h"

namespace tavlo {

inline project::LoadOptions projectLoadOptions(const Paths& paths, bool readOnly) {
    project::LoadOptions o;
    o.readOnly = readOnly;
    o.projectsFolder = paths.defaultProjectsFolder();
    o.soundLengthOf = project::wavSoundLength;
    return o;
}

inline project::LoadOptions projectLoadOptions(bool readOnly) {
    return projectLoadOptions(Paths(Environment::fromProcess()), readOnly);
}

} // namespace tavlo
