/*
 * Turns lifecycle calls into lines such as "A.Awake", which a test joins into one string to
 * compare, clearing the journal between steps.
 */
#pragma once
// A component that writes each lifecycle call it receives into a shared
// journal, so tests can assert on the exact order across objects.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace wf::test {

struct Journal {
    std::vector<std::string> lines;
    void Add(const std::string& s) { lines.push_back(s); }
    std::string Joined() const {
        std::string out;
        // The separator depends on what is already in the result, so the first line gets no
        // leading space.
        for (const auto& l : lines) out += (out.empty() ? "" : " ") + l;
        return out;
    }
    void Clear() { lines.clear(); }
};

class Recorder : public Component {
public:
    explicit Recorder(Journal& journal, std::string tag = "") : _journal(journal), _tag(std::move(tag)) {}
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override { if (recordPerFrame) Note("FixedUpdate"); }
    void Update() override { if (recordPerFrame) Note("Update"); }
    void LateUpdate() override { if (recordPerFrame) Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    // Set to false to silence the three per-frame hooks; the other calls are still noted.
    bool recordPerFrame = true;

private:
    void Note(const char* what) { _journal.Add((_tag.empty() ? GetGameObject().GetName() : _tag) + "." + what); }
    // Held by reference, so the journal must outlive the recorder, whose OnDisable and OnDestroy
    // still write to it.
    Journal& _journal;
    std::string _tag;
};

} // namespace wf::test
