// Loading a mini-game level: the file read and checked with the sprite
// shapes it names, the derived values (zooms, the waiting row, the star
// thresholds, the text slots), the world with its ground, the objects with
// their shapes, materials and kinds, and the joints.
#include <cstring>

#include "Engine/Box.h"
#include "Engine/ErrorLog.h"
#include "Engine/StringsManager.h"
#include "Platform/Files.h"
#include "Platform/Text.h"

namespace {

constexpr const char* kSource = "Source\\Engine\\Box";

struct MaterialSpec {
    float hitPoints, density;
};
// Materials 0 to 3; 4 to 7 have neither.
constexpr MaterialSpec kMaterials[4] = {{150.0f, 24.0f}, {50.0f, 15.0f}, {20.0f, 9.0f}, {250.0f, 30.0f}};

// The density of a launched body by its type: 4 the split piece, 5 to 8
// projectile numbers 1 to 4; other types 0.
float ProjectileDensity(int32_t type) {
    switch (type) {
    case 4: return 35.0f;
    case 5: return 24.0f;
    case 6: return 20.0f;
    case 7: return 0.01f;
    case 8: return 24.0f;
    default: return 0.0f;
    }
}

// Why the body of animation `type`, frame `frame`, cannot be built (the
// physics library aborts on a bad polygon or a zero-size shape), or null.
const char* ShapeProblem(const SpriteCollection& sprites, int32_t type, int32_t frame) {
    if (type < 0 || type >= sprites.GetAnimCount()) return "an animation the sprite set lacks";
    const AnimationFrame* f = sprites.FindFrame(type, frame);
    if (!f) return "an animation without its frame";
    const uint32_t flags = sprites.m_Animations[type]->Flags;
    if (flags & BOX_FLAG_POLYGON) {
        if (f->pointCount < 3 || f->pointCount > 8) return "a polygon without 3 to 8 points";
        int32_t xy[16];
        for (int32_t i = 0; i < f->pointCount; ++i) {
            xy[2 * i] = f->points[i].X;
            xy[2 * i + 1] = f->points[i].Y;
        }
        if (!IsValidBoxPolygon(xy, f->pointCount)) return "a polygon that is not convex";
    } else if (flags & BOX_FLAG_BOX) {
        if (f->bbox.width <= 0 || f->bbox.height <= 0) return "a box of no size";
    } else if (f->bbox.width <= 0) {
        return "a circle of no size";
    }
    return nullptr;
}

// Whether the loaded sprite set can build everything the level names: its
// fixed animations, each object's shape and each projectile's.
bool CheckLevelSprites(const SpriteCollection& sprites, const BoxLevelDesc& level, std::string* why) {
    if (sprites.GetAnimCount() < BOX_ANIM_COUNT) {
        *why = "the sprite set has " + std::to_string(sprites.GetAnimCount()) + " animations, fewer than 61";
        return false;
    }
    for (size_t i = 0; i < level.objects.size(); ++i)
        if (const char* p = ShapeProblem(sprites, level.objects[i].type, 0)) {
            *why = "object " + std::to_string(i) + " of type " + std::to_string(level.objects[i].type) + " has " + p;
            return false;
        }
    for (int32_t q : level.Queue()) {
        for (int32_t type : {q + 4, q == 1 ? BOX_ANIM_SPLIT : q + 4})
            if (const char* p = ShapeProblem(sprites, type, 0)) {
                *why = "projectile type " + std::to_string(type) + " has " + p;
                return false;
            }
    }
    return true;
}

}  // namespace

HRESULT CBox::LoadLevel(int32_t level) {
    // The file, whole, checked before anything changes.
    WCHAR path[MAX_PATH];
    StringCchPrintfW(path, MAX_PATH, u"%s\\levels\\rect\\MinigameLevels\\test%d.spl", g_DataFolder, (level + 1) / 6);
    std::vector<uint8_t> bytes;
    BoxLevelDesc desc;
    std::string why;
    ReadFailure failure = ReadFailure::None;
    const bool read = ReadWholeFileW(path, bytes, kMaxLevelFileBytes, &failure);
    if (!read || !ParseBoxLevel(bytes.data(), bytes.size(), &desc, &why)) {
        ReportError(REPORT_WARNING, kSource, 211, u"Could not open level file!\n %s", path);
        if (read) WriteErrorLogA("The mini-game level file is damaged: %s.\n", why.c_str());
        else WriteErrorLogA("The mini-game level file is %s.\n", DescribeReadFailure(failure, kMaxLevelFileBytes).c_str());
        return E_FAIL;
    }

    // The sprite set it names; no level is loaded unless it loads and can
    // build every shape the file asks for.
    WCHAR name[BOX_NAME_MAX + 1] = {};
    for (size_t i = 0; i < desc.spriteFile.size() && desc.spriteFile[i] != 0; ++i)
        name[i] = static_cast<uint8_t>(desc.spriteFile[i]);
    WCHAR levels[MAX_PATH], spritePath[MAX_PATH];
    StringCchPrintfW(levels, MAX_PATH, u"%s\\levels\\", g_DataFolder);
    HRESULT hr = ContentPathBeside(spritePath, MAX_PATH, levels, name) ? levelSprites.loadSpriteXML(spritePath) : E_FAIL;
    if (FAILED(hr)) {
        ReportError(REPORT_CRITICAL, kSource, 228, u"CRITICAL - FAILED(hr) HR=%x", hr);
        levelSprites.Clear();
        return hr;
    }
    if (!CheckLevelSprites(levelSprites, desc, &why)) {
        ReportError(REPORT_WARNING, kSource, 211, u"Could not open level file!\n %s", path);
        WriteErrorLogA("The mini-game level cannot be built from its sprite set: %s.\n", why.c_str());
        levelSprites.Clear();
        return E_FAIL;
    }

    // Starting values (the start-up reset's and a few more) and the world.
    Reset();
    hintTime = 0.0f;
    hintDismissed = 0;
    scoreBar = 0.0f;
    hintState = 1;
    turnTimer = 0.0f;
    targetCount = 0;
    stepAccumulator = 0.0f;  // a surplus from the last level would run extra steps here
    SetLevelStartValues();
    world = new b2World(gravity);

    // The field and the zooms.
    worldWidth = desc.worldWidth;
    viewStart = desc.viewStart;
    maxZoom = kScreenWidth / static_cast<float>(worldWidth - viewStart + 600);
    if (maxZoom > 1.0f) maxZoom = 1.0f;
    zoom = zoomTarget = maxZoom;
    minZoom = kScreenWidth / static_cast<float>(worldWidth - desc.launcherX + 600);
    launcherXInt = desc.launcherX;
    launcherX = static_cast<float>(desc.launcherX);
    SpritePoint rest;
    levelSprites.GetPoint(BOX_ANIM_LAUNCHER, 0, 2, &rest);
    launcherY = static_cast<float>(rest.Y);

    // The queue and the waiting row.
    for (int32_t p : desc.Queue()) queue[queueCount++] = p;
    const IntRect row = levelSprites.GetFrameRect(BOX_ANIM_LAUNCHER, 0);
    for (int32_t i = 0; i < queueCount; ++i) {
        D3DXVECTOR2 at(launcherX, launcherY);
        if (i > 0) {
            const int32_t h = levelSprites.GetFrameRect(queue[i] + 4, 0).height;
            at.x = static_cast<float>((queueCount - i + 1) * row.width / (queueCount + 2) + launcherXInt + row.x);
            at.y = static_cast<float>(row.height - h / 2 + row.y);
        }
        queuePositions.push_back(at);
        queueRestPositions.push_back(at);
    }

    // The projectile on the launcher and the opening view.
    projectileX = launcherX;
    projectileY = launcherY;
    cameraX = static_cast<float>(worldWidth - 212);
    cameraYOffset = -static_cast<float>(desc.groundOffset);

    // The ground along y = 0, from -(W + 300) to W + 300.
    b2BodyDef groundDef;
    groundDef.type = b2_staticBody;
    groundDef.position.Set(0.0f, 0.0f);
    groundDef.angle = 0.0f;
    groundBody = world->CreateBody(&groundDef);
    b2PolygonShape groundShape;
    groundShape.SetAsBox(static_cast<float>(worldWidth + 300) / 100.0f, 0.001f);
    groundBody->CreateFixture(&groundShape, 0.0f);

    // The objects, in file order.
    for (const BoxObjectRecord& o : desc.objects)
        CreateObject(o.type, 0, o.x / 100.0f, o.y / 100.0f, o.angle, o.isStatic);

    // The joints: each body's local anchor is the anchor's offset from
    // its centre turned into the body's frame.
    for (const BoxJointRecord& j : desc.joints) {
        b2RevoluteJointDef def;
        def.bodyA = objects[j.bodyA];
        def.bodyB = objects[j.bodyB];
        b2Vec2* local[2] = {&def.localAnchorA, &def.localAnchorB};
        b2Body* bodies[2] = {def.bodyA, def.bodyB};
        for (int k = 0; k < 2; ++k) {
            const b2Vec2 p = bodies[k]->GetPosition();
            const float a = bodies[k]->GetAngle();
            const float ox = j.anchorX - 100.0f * p.x, oy = j.anchorY - 100.0f * p.y;
            const float c = std::cos(a), s = std::sin(a);
            local[k]->Set((ox * c + oy * s) / 100.0f, (-ox * s + oy * c) / 100.0f);
        }
        def.referenceAngle = 0.0f;
        def.enableLimit = false;
        def.lowerAngle = 0.0f;
        def.upperAngle = 0.0f;
        def.enableMotor = false;
        def.motorSpeed = 0.0f;
        def.maxMotorTorque = 0.0f;
        def.collideConnected = j.collideConnected == 1;
        world->CreateJoint(&def);
    }

    // Scores, star thresholds and the text slots.
    scoreScale = desc.scoreScale;
    twoStarScore = desc.twoStarScore;
    starThresholds[0] = static_cast<float>(targetCount * 500) / static_cast<float>(scoreScale);
    starThresholds[1] = static_cast<float>(twoStarScore) / static_cast<float>(scoreScale);
    starThresholds[2] = 0.97f;
    const WCHAR* levelText = g_StringsManager.GetText(STR_LEVEL);
    g_StringsManager.FormatString(STR_SLOT_HUD_LEVEL, u"%s", levelText ? levelText : u"");
    g_StringsManager.FormatString(STR_SLOT_HUD_LEVELNUM, u"%d", level + 1);
    g_StringsManager.FormatString(STR_SLOT_SCORE, u"%d", score);
    return S_OK;
}

b2Body* CBox::CreateObject(int32_t type, int32_t frame, float x, float y, int32_t angle, int32_t isStatic) {
    if (!world || ShapeProblem(levelSprites, type, frame)) return nullptr;
    const IntRect box = levelSprites.GetFrameRect(type, frame);
    const uint32_t flags = levelSprites.m_Animations[type]->Flags;
    const int32_t material = BoxMaterialOf(flags);
    int32_t kind = BoxKindOf(flags);
    if (kind == BOX_KIND_TARGET) ++targetCount;

    b2BodyDef def;
    def.type = isStatic ? b2_staticBody : b2_dynamicBody;
    def.position.Set(x, y);
    def.bullet = kind == BOX_KIND_PROJECTILE;
    b2Body* body = world->CreateBody(&def);

    b2PolygonShape polygon;
    b2CircleShape circle;
    b2Shape* shape = &polygon;
    if (flags & BOX_FLAG_POLYGON) {
        const int32_t n = levelSprites.GetPointCount(type, frame);
        b2Vec2 points[8];
        for (int32_t i = n - 1; i >= 0; --i) {
            SpritePoint p;
            levelSprites.GetPoint(type, frame, i, &p);
            points[i].Set(p.X / 100.0f, p.Y / 100.0f);
        }
        polygon.Set(points, n);
    } else if (flags & BOX_FLAG_BOX) {
        polygon.SetAsBox(box.width / 200.0f, box.height / 200.0f);
    } else {
        circle.m_radius = box.width / 200.0f;
        circle.m_p.Set(0.0f, 0.0f);
        shape = &circle;
    }

    b2FixtureDef fixture;
    fixture.shape = shape;
    fixture.friction = 0.3f;
    fixture.restitution = 0.01f;
    fixture.isSensor = false;
    fixture.filter.categoryBits = 1;
    fixture.filter.maskBits = 0xFFFF;
    fixture.filter.groupIndex = 0;
    if (type == BOX_ANIM_SPLIT) {
        fixture.filter.categoryBits = 2;  // split pieces pass through each other
        fixture.filter.maskBits = 1;
    }

    float density = 0.0f, hitPoints = 0.0f;
    if (!isStatic) {
        if (kind == BOX_KIND_PROJECTILE) {
            hitPoints = 100.0f;
            density = ProjectileDensity(type);
        } else if (material < 4) {
            hitPoints = kMaterials[material].hitPoints;
            density = kMaterials[material].density;
        }
    }
    if (kind == BOX_KIND_TARGET) {
        density = 15.0f;
        hitPoints = 4.0f;
    }
    fixture.density = density;
    body->CreateFixture(&fixture);
    body->SetTransform(b2Vec2(x, y), static_cast<float>(angle) * kPi / 180.0f);
    if (body->GetType() == b2_dynamicBody && body->GetMass() == 0.0f) {
        // A dynamic body without density still weighs 1 and falls.
        b2MassData unit;
        unit.mass = 1.0f;
        unit.center.SetZero();
        unit.I = 0.0f;
        body->SetMassData(&unit);
    }

    if (type == BOX_ANIM_EXPLOSIVE) kind = BOX_KIND_EXPLOSIVE;
    body->SetAngularDamping(3.0f);

    BoxObject* object = new BoxObject;
    object->type = type;
    object->kind = kind;
    object->touched = 0;
    object->maxHitPoints = object->hitPoints = hitPoints;
    object->isStatic = isStatic;
    object->state = BOX_STATE_INTACT;
    object->material = material;
    body->GetUserData().pointer = reinterpret_cast<uintptr_t>(object);
    objects.push_back(body);
    return body;
}
