/*
 * Visibility is decided once, in Awake, while the ChannelSDK is looked up by object name at each
 * click, so no pointer to it is kept. If the object or its component is missing, the click ends in
 * a warning.
 */
#include "publisher/OppoLeisureButton.h"

#include "engine/Log.h"
#include "publisher/ChannelSDK.h"
#include "publisher/PlatformUtils.h"

namespace pinfall {

void OppoLeisureButton::Awake() {
    gameObject()->SetActive(PlatformUtils::IsOppoApp());
}

void OppoLeisureButton::OnClicked() {
    GameObject* obj = GameObject::Find(CHANNEL_SDK_OBJECT_NAME);
    ChannelSDK* channel = obj ? obj->GetComponent<ChannelSDK>() : nullptr;
    if (!channel) {
        Log::Warning("OppoLeisureButton: there is no ChannelSDK object");
        return;
    }
    channel->JumpLeisureSubject();
}

}  // namespace pinfall
