// The attack brains, the homing movement and the kamikaze with the content reader.
#include <string>

#include "engine/serial/codec.h"
#include "level/ai_machine.h"
#include "level/home_missile.h"

namespace VexaEngine::Space {

// Registers the attack brains, the movement components and their enums with the serializer, so
// that content can name them and set their fields by string. A type or field missing from this
// list is not registered here, so a new member that content should set needs its own line.
void registerEnemyAiTypes() {
    // The work sits in the initialiser of a function-local static, which C++ runs once even when
    // several threads arrive together. Later calls find `done` set and register nothing twice.
    static bool done = [] {
        using namespace engine::serial;
        // Type names carry the namespace, so AIBrain is registered as
        // "VexaEngine::Space::AIBrain".
        const std::string S = "VexaEngine::Space::";
        // The strings are the names content is matched by, unusual spelling included. Renaming an
        // enumerator in C++ is harmless as long as its string here stays the same.
        enumeration<ConditionMaChineStart>({{"Disable", ConditionMaChineStart::Disable},
                                            {"OnStart", ConditionMaChineStart::OnStart},
                                            {"InSideScreen", ConditionMaChineStart::InSideScreen},
                                            {"Trigger", ConditionMaChineStart::Trigger}});
        enumeration<ConditionAttack>({{"None", ConditionAttack::None},
                                      {"OnSight", ConditionAttack::OnSight},
                                      {"FaceDown", ConditionAttack::FaceDown},
                                      {"Trigger", ConditionAttack::Trigger}});
        enumeration<TypeDirection>({{"Random", TypeDirection::Random},
                                    {"FaceSelf", TypeDirection::FaceSelf},
                                    {"MainPlayer", TypeDirection::MainPlayer}});
        define<AIElementAttackInfo>(S + "AIElementAttackInfo")
            .field("conditionStart", &AIElementAttackInfo::conditionStart)
            .field("triggerStringMachine", &AIElementAttackInfo::triggerStringMachine)
            .field("conditionAttack", &AIElementAttackInfo::conditionAttack)
            .field("triggerStringAttack", &AIElementAttackInfo::triggerStringAttack)
            .field("firstDelay", &AIElementAttackInfo::firstDelay)
            .field("reloadTime", &AIElementAttackInfo::reloadTime)
            .field("countShoot", &AIElementAttackInfo::countShoot)
            .field("delayPerAttack", &AIElementAttackInfo::delayPerAttack)
            .field("_typeDirection", &AIElementAttackInfo::_typeDirection);
        define<AIAttackInfo>(S + "AIAttackInfo")
            .field("BaseAI", &AIAttackInfo::BaseAI)
            .field("infoAI", &AIAttackInfo::infoAI);
        define<AIBrain>(S + "AIBrain").field("_info", &AIBrain::_info);
        // `_info` comes in through the AIBrain base, so only the element's own switch is listed.
        define<AIElement>(S + "AIElement")
            .base<AIBrain>()
            .field("ignoreAIMAchine", &AIElement::ignoreAIMAchine);
        // No field of its own is registered; what content can set here is what AIBrain registers.
        define<AIMachine>(S + "AIMachine").base<AIBrain>();
        define<AIFindTarget>(S + "AIFindTarget")
            .field("facingDefault", &AIFindTarget::facingDefault)
            .field("TargetLayer", &AIFindTarget::TargetLayer)
            .field("onFindTarget", &AIFindTarget::onFindTarget)
            .field("SpeedRotation", &AIFindTarget::SpeedRotation);
        define<HomeMissile>(S + "HomeMissile")
            .field("countFindTarget", &HomeMissile::countFindTarget)
            .field("speed", &HomeMissile::speed)
            .field("rotatingSpeed", &HomeMissile::rotatingSpeed)
            .field("limitRotate", &HomeMissile::limitRotate)
            .field("facingDefault", &HomeMissile::facingDefault)
            .field("autoTarget", &HomeMissile::autoTarget)
            .field("useSpeedMain", &HomeMissile::useSpeedMain)
            .field("range", &HomeMissile::range)
            .field("isBlockMove", &HomeMissile::isBlockMove)
            .field("defaultDirection", &HomeMissile::defaultDirection)
            .field("TargetLayer", &HomeMissile::TargetLayer)
            .field("onFindTarget", &HomeMissile::onFindTarget)
            .field("blockRotation", &HomeMissile::blockRotation);
        // Shares HomeMissile's whole field list through the base, so a field added there reaches
        // both.
        define<EnemyFollow>(S + "EnemyFollow").base<HomeMissile>();
        // Registered without a base, which is why speed and facingDefault are listed again.
        define<DiveForward>(S + "DiveForward")
            .field("speed", &DiveForward::speed)
            .field("facingDefault", &DiveForward::facingDefault);
        // The value only gives the static something to hold.
        return true;
    }();
    (void)done;
}

}  // namespace VexaEngine::Space
