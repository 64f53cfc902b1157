// Collider descriptions to Bullet shapes, with exact volume and inertia per unit density so that a
// compound of parts gets the centre of mass and inertia tensor its geometry implies.
#include <LinearMath/btConvexHullComputer.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/physics/internal.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "engine/core/files.h"

namespace engine::physics_detail {

namespace {

constexpr double kPiD = 3.14159265358979323846;

// Bullet keeps a margin around convex shapes for robust contacts; small shapes get a smaller one
// so that a thin tip or disc keeps its true outline.
btScalar marginFor(btScalar smallestHalfExtent) {
    // One tenth of the half extent, kept between 0.001 and 0.04: 0.5 gives 0.05 and is cut to
    // 0.04, 0.1 gives 0.01, and 0.005 is raised to 0.001.
    return std::clamp(smallestHalfExtent * btScalar(0.1), btScalar(0.001), btScalar(0.04));
}

struct Sym3 {  // symmetric 3x3 in double
    double m[3][3] = {};
    void addOuter(const std::array<double, 3>& a, const std::array<double, 3>& b, double s) {
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) m[i][j] += s * a[size_t(i)] * b[size_t(j)];
    }
};

btMatrix3x3 diag(double x, double y, double z) {
    return btMatrix3x3(btScalar(x), 0, 0, 0, btScalar(y), 0, 0, 0, btScalar(z));
}

// Volume, centroid and inertia (about the centroid, unit density) of a closed triangle surface.
// Orientation does not matter: a surface that comes out inside-out is flipped.
void polyhedronMass(const std::vector<std::array<double, 3>>& v, const std::vector<std::array<int, 3>>& tris,
                    BuiltShape& out) {
    // Sums signed tetrahedra, one per triangle, with the origin as the fourth corner. Regions
    // outside the body cancel, so the origin may lie anywhere, but the surface must be closed and
    // wound consistently.
    double vol = 0;
    std::array<double, 3> c{0, 0, 0};
    Sym3 cov;
    for (const auto& t : tris) {
        const auto &a = v[size_t(t[0])], &b = v[size_t(t[1])], &d = v[size_t(t[2])];
        double det = a[0] * (b[1] * d[2] - b[2] * d[1]) - a[1] * (b[0] * d[2] - b[2] * d[0]) +
                     a[2] * (b[0] * d[1] - b[1] * d[0]);
        vol += det / 6.0;
        std::array<double, 3> s{a[0] + b[0] + d[0], a[1] + b[1] + d[1], a[2] + b[2] + d[2]};
        // The tetrahedron's centroid is s / 4, its fourth corner being the origin; times its
        // volume det / 6 that makes det * s / 24.
        for (int i = 0; i < 3; ++i) c[size_t(i)] += det * s[size_t(i)] / 24.0;
        // The integral of x * xT over the tetrahedron is det / 120 times the outer products of its
        // three corners plus that of their sum.
        double k = det / 120.0;
        cov.addOuter(a, a, k);
        cov.addOuter(b, b, k);
        cov.addOuter(d, d, k);
        cov.addOuter(s, s, k);
    }
    // All three sums are linear in det, so inside-out winding negates them together. The sign has
    // to change before the division by vol and the shift to the centroid.
    if (vol < 0) {
        vol = -vol;
        for (auto& x : c) x = -x;
        for (auto& row : cov.m)
            for (auto& x : row) x = -x;
    }
    // Too thin to divide by. com and inertia stay untouched, and buildHull takes volume 0 as the
    // sign to use the bounding box.
    if (vol < 1e-12) {
        out.volume = 0;
        return;
    }
    for (auto& x : c) x /= vol;
    // Covariance about the centroid, then inertia = trace * I - covariance.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) cov.m[i][j] -= vol * c[size_t(i)] * c[size_t(j)];
    // For a unit cube the covariance diagonal is 1/12, the trace 1/4 and each moment 1/4 - 1/12 =
    // 1/6, as the box formula gives.
    double tr = cov.m[0][0] + cov.m[1][1] + cov.m[2][2];
    btMatrix3x3 I;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) I[i][j] = btScalar((i == j ? tr : 0.0) - cov.m[i][j]);
    out.volume = vol;
    out.com = btVector3(btScalar(c[0]), btScalar(c[1]), btScalar(c[2]));
    out.inertia = I;
}

// Convex hull of the points: its faces give the mass properties, a copy shrunk by the margin the
// collision shape (Bullet grows hulls by their margin, so the outline stays where the mesh is).
void buildHull(const std::vector<btVector3>& pts, BuiltShape& out) {
    btVector3 mn(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), mx = -mn;
    for (const auto& p : pts) {
        mn.setMin(p);
        mx.setMax(p);
    }
    btVector3 half = (mx - mn) * btScalar(0.5);
    btScalar smallest = std::max(btScalar(0), std::min({half.x(), half.y(), half.z()}));
    out.minHalfExtent = float(smallest);

    btConvexHullComputer hull;
    // Shrink 0 keeps the true outline for the mass. pts must not be empty, as pts[0] is read;
    // buildShape returns before this for a mesh without positions.
    hull.compute(&pts[0].x(), int(sizeof(btVector3)), int(pts.size()), 0, 0);
    std::vector<std::array<double, 3>> hv;
    hv.reserve(size_t(hull.vertices.size()));
    for (int i = 0; i < hull.vertices.size(); ++i)
        hv.push_back({double(hull.vertices[i].x()), double(hull.vertices[i].y()), double(hull.vertices[i].z())});
    std::vector<std::array<int, 3>> tris;
    for (int f = 0; f < hull.faces.size(); ++f) {
        // Cuts the face into a fan around v0. A quad 0-1-2-3 starts at edge 1-2 and gives (0,1,2),
        // then (0,2,3), and stops at edge 3-0 because that one ends at v0.
        const btConvexHullComputer::Edge* first = &hull.edges[hull.faces[f]];
        int v0 = first->getSourceVertex();
        const btConvexHullComputer::Edge* e = first->getNextEdgeOfFace();
        while (e->getTargetVertex() != v0) {
            tris.push_back({v0, e->getSourceVertex(), e->getTargetVertex()});
            e = e->getNextEdgeOfFace();
        }
    }
    polyhedronMass(hv, tris, out);
    if (out.volume <= 0) {
        // Flat or degenerate: weigh it as its bounding box so a body still gets sane inertia.
        btVector3 s = (mx - mn) + btVector3(1e-3f, 1e-3f, 1e-3f);
        // The added 0.001 keeps a flat mesh from getting zero volume: a 2 x 2 x 0 sheet weighs
        // 2.001 * 2.001 * 0.001, about 0.004.
        out.volume = double(s.x()) * s.y() * s.z();
        out.com = (mn + mx) * btScalar(0.5);
        out.inertia = diag(out.volume / 12 * (s.y() * s.y() + s.z() * s.z()),
                           out.volume / 12 * (s.x() * s.x() + s.z() * s.z()),
                           out.volume / 12 * (s.x() * s.x() + s.y() * s.y()));
    }

    btScalar margin = marginFor(smallest);
    btConvexHullComputer shrunk;
    // The 0.25 limits the shrink to a quarter of the distance from the hull's centre to its
    // nearest face, so shift can come out smaller than margin. A negative result means nothing was
    // left, and the full hull is used.
    btScalar shift = shrunk.compute(&pts[0].x(), int(sizeof(btVector3)), int(pts.size()), margin, btScalar(0.25));
    bool useShrunk = shift > 0 && shrunk.vertices.size() >= 4;
    const auto& src = useShrunk ? shrunk.vertices : hull.vertices;
    auto shape = std::make_unique<btConvexHullShape>();
    if (src.size() > 0) {
        // Passing false puts off the bounding box update; recalcLocalAabb does it once after the
        // last point.
        for (int i = 0; i < src.size(); ++i) shape->addPoint(src[i], false);
    } else {
        for (const auto& p : pts) shape->addPoint(p, false);
    }
    // Uses shift rather than margin, because growing by the amount really removed puts the faces
    // back where they were.
    shape->setMargin(useShrunk ? shift : btScalar(0.001));
    shape->recalcLocalAabb();
    out.shape = std::move(shape);
}

int axisOf(int direction) { return std::clamp(direction, 0, 2); }

// The internal-edge angles of a big mesh (a stadium's bowl) take longer to work out than the rest
// of a scene's start, and come out the same for the same triangles, so they are kept in the cache
// folder, named by a hash of the vertices and indices. The file holds the map's entries in the
// map's own order, so the map read back is the one Bullet made.
constexpr char kEdgeMagic[8] = {'K', 'V', 'E', 'D', 'G', 'E', 'S', '1'};
constexpr int kEdgeCacheMinTriangles = 512;  // smaller meshes are quicker to work out than to read

uint64_t fnv(const void* data, size_t n, uint64_t h = 1469598103934665603ull) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

struct EdgeEntry {
    int key, flags;
    float a01, a12, a20;
};

std::filesystem::path edgeCacheFile(const BuiltShape& out, uint64_t& meshHash) {
    const std::filesystem::path folder = cacheFolder();
    if (folder.empty()) return {};
    const int bullet = BT_BULLET_VERSION;
    meshHash = fnv(&bullet, sizeof bullet);
    meshHash = fnv(out.vertices.data(), out.vertices.size() * sizeof(btScalar), meshHash);
    meshHash = fnv(out.indices.data(), out.indices.size() * sizeof(int), meshHash);
    char name[40];
    std::snprintf(name, sizeof name, "edges-%016llx.bin", static_cast<unsigned long long>(meshHash));
    return folder / name;
}

bool readEdgeInfo(const std::filesystem::path& file, uint64_t meshHash, btTriangleInfoMap& map) {
    std::ifstream in(file, std::ios::binary);
    char magic[8];
    uint64_t hash = 0, sum = 0;
    uint32_t count = 0;
    if (!in.read(magic, 8) || std::memcmp(magic, kEdgeMagic, 8) != 0) return false;
    if (!in.read(reinterpret_cast<char*>(&hash), sizeof hash) || hash != meshHash) return false;
    if (!in.read(reinterpret_cast<char*>(&count), sizeof count) || count > (1u << 24)) return false;
    std::vector<EdgeEntry> entries(count);
    if (!in.read(reinterpret_cast<char*>(entries.data()), std::streamsize(count * sizeof(EdgeEntry)))) return false;
    if (!in.read(reinterpret_cast<char*>(&sum), sizeof sum) || in.peek() != EOF) return false;
    if (sum != fnv(entries.data(), entries.size() * sizeof(EdgeEntry), meshHash)) return false;
    for (const EdgeEntry& e : entries) {
        btTriangleInfo info;
        info.m_flags = e.flags;
        info.m_edgeV0V1Angle = e.a01;
        info.m_edgeV1V2Angle = e.a12;
        info.m_edgeV2V0Angle = e.a20;
        map.insert(btHashInt(e.key), info);
    }
    return true;
}

void writeEdgeInfo(const std::filesystem::path& file, uint64_t meshHash, const btTriangleInfoMap& map) {
    std::vector<EdgeEntry> entries;
    entries.reserve(size_t(map.size()));
    for (int i = 0; i < map.size(); ++i) {
        const btTriangleInfo& info = *map.getAtIndex(i);
        entries.push_back({map.getKeyAtIndex(i).getUid1(), info.m_flags, float(info.m_edgeV0V1Angle),
                           float(info.m_edgeV1V2Angle), float(info.m_edgeV2V0Angle)});
    }
    const uint32_t count = uint32_t(entries.size());
    const uint64_t sum = fnv(entries.data(), entries.size() * sizeof(EdgeEntry), meshHash);
    std::string bytes(kEdgeMagic, 8);
    bytes.append(reinterpret_cast<const char*>(&meshHash), sizeof meshHash);
    bytes.append(reinterpret_cast<const char*>(&count), sizeof count);
    bytes.append(reinterpret_cast<const char*>(entries.data()), entries.size() * sizeof(EdgeEntry));
    bytes.append(reinterpret_cast<const char*>(&sum), sizeof sum);
    writeCacheFile(file, bytes);  // without it the angles are only worked out again next time
}

// Bullet's internal-edge angles for the mesh, from the cache when it holds them.
void internalEdgeInfo(btBvhTriangleMeshShape& tri, BuiltShape& out) {
    out.triangleInfo = std::make_unique<btTriangleInfoMap>();
    std::filesystem::path file;
    uint64_t meshHash = 0;
    if (out.indices.size() / 3 >= size_t(kEdgeCacheMinTriangles)) file = edgeCacheFile(out, meshHash);
    if (!file.empty() && readEdgeInfo(file, meshHash, *out.triangleInfo)) {
        tri.setTriangleInfoMap(out.triangleInfo.get());
        return;
    }
    out.triangleInfo = std::make_unique<btTriangleInfoMap>();  // whatever a bad file left behind goes
    btGenerateInternalEdgeInfo(&tri, out.triangleInfo.get());
    if (!file.empty()) writeEdgeInfo(file, meshHash, *out.triangleInfo);
}

}  // namespace

BuiltShape buildShape(const Collider::Spec& spec, Vector3 scale, bool concave, bool internalEdges) {
    BuiltShape out;
    out.scale = scale;
    Vector3 s{std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)};
    using Kind = Collider::Spec::Kind;
    Vector3 centre = Vector3::scale(spec.center, scale);
    out.offset.setOrigin(toBt(centre));

    switch (spec.kind) {
        case Kind::Box: {
            btVector3 h(std::fabs(spec.size.x) * s.x * 0.5f, std::fabs(spec.size.y) * s.y * 0.5f,
                        std::fabs(spec.size.z) * s.z * 0.5f);
            h.setMax(btVector3(1e-4f, 1e-4f, 1e-4f));
            auto box = std::make_unique<btBoxShape>(h);
            box->setMargin(marginFor(std::min({h.x(), h.y(), h.z()})));
            out.minHalfExtent = std::min({h.x(), h.y(), h.z()});
            double x = 2.0 * h.x(), y = 2.0 * h.y(), z = 2.0 * h.z();
            out.volume = x * y * z;
            out.inertia = diag(out.volume / 12 * (y * y + z * z), out.volume / 12 * (x * x + z * z),
                               out.volume / 12 * (x * x + y * y));
            out.shape = std::move(box);
            break;
        }
        case Kind::Sphere: {
            double r = std::max(1e-4, double(std::fabs(spec.radius)) * std::max({s.x, s.y, s.z}));
            out.shape = std::make_unique<btSphereShape>(btScalar(r));
            out.minHalfExtent = float(r);
            out.volume = 4.0 / 3.0 * kPiD * r * r * r;
            double i = 0.4 * out.volume * r * r;
            out.inertia = diag(i, i, i);
            break;
        }
        case Kind::Capsule:
        case Kind::Cylinder: {
            int axis = axisOf(spec.direction);
            double other = axis == 0 ? std::max(s.y, s.z) : (axis == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y));
            double r = std::max(1e-4, double(std::fabs(spec.radius)) * other);
            double h = std::max(1e-4, double(std::fabs(spec.height)) * double(s[axis]));
            double ia = 0, ip = 0;
            if (spec.kind == Kind::Capsule) {
                double len = std::max(0.0, h - 2 * r);  // the straight part
                std::unique_ptr<btCapsuleShape> cap;
                if (axis == 0) cap = std::make_unique<btCapsuleShapeX>(btScalar(r), btScalar(len));
                else if (axis == 1) cap = std::make_unique<btCapsuleShape>(btScalar(r), btScalar(len));
                else cap = std::make_unique<btCapsuleShapeZ>(btScalar(r), btScalar(len));
                out.shape = std::move(cap);
                double vc = kPiD * r * r * len, vh = 2.0 / 3.0 * kPiD * r * r * r;  // cylinder, one hemisphere
                out.volume = vc + 2 * vh;
                ia = vc * r * r / 2 + 2 * (0.4 * vh * r * r);
                ip = vc * (len * len / 12 + r * r / 4) + 2 * vh * (0.4 * r * r + len * len / 4 + 3 * len * r / 8);
                out.minHalfExtent = float(r);
            } else {
                btVector3 half = axis == 0 ? btVector3(btScalar(h / 2), btScalar(r), btScalar(r))
                                 : axis == 1 ? btVector3(btScalar(r), btScalar(h / 2), btScalar(r))
                                             : btVector3(btScalar(r), btScalar(r), btScalar(h / 2));
                std::unique_ptr<btCylinderShape> cyl;
                if (axis == 0) cyl = std::make_unique<btCylinderShapeX>(half);
                else if (axis == 1) cyl = std::make_unique<btCylinderShape>(half);
                else cyl = std::make_unique<btCylinderShapeZ>(half);
                cyl->setMargin(marginFor(btScalar(std::min(r, h / 2))));
                out.shape = std::move(cyl);
                out.volume = kPiD * r * r * h;
                ia = out.volume * r * r / 2;
                ip = out.volume * (3 * r * r + h * h) / 12;
                out.minHalfExtent = float(std::min(r, h / 2));
            }
            out.inertia = axis == 0 ? diag(ia, ip, ip) : axis == 1 ? diag(ip, ia, ip) : diag(ip, ip, ia);
            break;
        }
        case Kind::ConvexMesh:
        case Kind::TriangleMesh: {
            out.triangleMesh = spec.kind == Kind::TriangleMesh;
            out.mesh = spec.mesh.get();
            out.meshVersion = spec.mesh ? spec.mesh->version : 0;
            if (!spec.mesh || spec.mesh->positions.empty()) return out;  // nothing to collide with yet
            const Mesh& m = *spec.mesh;
            std::vector<btVector3> pts;
            pts.reserve(m.positions.size());
            for (const auto& p : m.positions) pts.push_back(toBt(Vector3::scale(p, scale)));
            out.offset.setIdentity();
            bool wantTriangles = spec.kind == Kind::TriangleMesh && concave && m.indices.size() >= 3;
            if (!wantTriangles) {
                buildHull(pts, out);
                break;
            }
            out.concave = true;
            out.vertices.reserve(pts.size() * 3);
            for (const auto& p : pts) {
                out.vertices.push_back(p.x());
                out.vertices.push_back(p.y());
                out.vertices.push_back(p.z());
            }
            size_t n = m.indices.size() / 3 * 3;
            out.indices.reserve(n);
            for (size_t i = 0; i < n; ++i) {
                uint32_t idx = m.indices[i];
                out.indices.push_back(idx < pts.size() ? int(idx) : 0);  // a bad index folds the triangle away
            }
            out.meshInterface = std::make_unique<btTriangleIndexVertexArray>(
                int(n / 3), out.indices.data(), int(3 * sizeof(int)), int(pts.size()), out.vertices.data(),
                int(3 * sizeof(btScalar)));
            auto tri = std::make_unique<btBvhTriangleMeshShape>(out.meshInterface.get(), true, true);
            if (internalEdges) internalEdgeInfo(*tri, out);
            // Static and unscaled, a mesh with a closed form meets shapes as that form.
            if (spec.surface && internalEdges && scale == Vector3::one()) out.revolved = RevolvedShape::make(*spec.surface);
            // Weighed as its bounding box, should a kinematic body carrying it ever need a centre
            // of mass; the hull of a stadium of thousands of triangles is not worth computing.
            btVector3 mn(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), mx = -mn;
            for (const auto& p : pts) {
                mn.setMin(p);
                mx.setMax(p);
            }
            btVector3 sz = (mx - mn) + btVector3(1e-3f, 1e-3f, 1e-3f);
            out.volume = double(sz.x()) * sz.y() * sz.z();
            out.com = (mn + mx) * btScalar(0.5);
            out.inertia = diag(out.volume / 12 * (sz.y() * sz.y() + sz.z() * sz.z()),
                               out.volume / 12 * (sz.x() * sz.x() + sz.z() * sz.z()),
                               out.volume / 12 * (sz.x() * sz.x() + sz.y() * sz.y()));
            out.minHalfExtent = float(std::min({sz.x(), sz.y(), sz.z()}) * 0.5f);
            out.shape = std::move(tri);
            break;
        }
    }
    return out;
}

}  // namespace engine::physics_detail
