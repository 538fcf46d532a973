/*
 * Hands url as it stands to Application::OpenURL; nothing is checked or remembered here.
 */
#include "game/setpieces/LinkAttachment.h"

#include "engine/core/Application.h"
#include "engine/reflect/Reflect.h"

namespace wf {

void LinkAttachment::OpenTheLink() { Application::OpenURL(url); }

} // namespace wf

WF_COMPONENT(wf::LinkAttachment) {
    t.Field("url", &wf::LinkAttachment::url);
    t.Method("OpenTheLink", &wf::LinkAttachment::OpenTheLink);
}
