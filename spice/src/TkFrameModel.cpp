// Evaluation of fixed-offset frame definitions.
#include "TkFrameModel.h"

#include "ErrorSubsystem.h"
#include "FrameKernelVariables.h"
#include "SpiceUsr.h"
#include "TextUtils.h"

#include <cmath>
#include <string>
#include <vector>

namespace spice {

namespace {

// Only the angle units depend on this value; the ANGLES form is the one that needs a conversion to
// radians.
constexpr double kTkPi = 3.14159265358979323846;
constexpr double kOrthonormalTolerance = 1e-6;

// Radians per unit of an angle unit name, or 0 when the name is unknown.
double radiansPerUnit(const std::string &unit)
{
    const double degree = kTkPi / 180;
    if (unit == "RADIANS") return 1;
    if (unit == "DEGREES") return degree;
    if (unit == "ARCMINUTES") return degree / 60;
    if (unit == "ARCSECONDS") return degree / 3600;
    // A full turn of 360 degrees is 24 hours, so an hour is 15 degrees and a SECONDANGLE comes to
    // 15 arcseconds.
    if (unit == "HOURANGLE") return 15 * degree;
    if (unit == "MINUTEANGLE") return 15 * degree / 60;
    if (unit == "SECONDANGLE") return 15 * degree / 3600;
    return 0;
}

// Reads the definition of one frame from the kernel pool. choosePrefix must succeed first, because
// parent and offset build their variable names from the prefix it stores. The frame is held by
// reference and must outlive the object.
class TkDefinition {
public:
    explicit TkDefinition(const FrameInfo &frame) : frame_(frame) {}

    // Chooses the ID or the name spelling of the variables; false (error signalled) when
    // neither or both are present.
    bool choosePrefix()
    {
        const std::string byId = "TKFRAME_" + std::to_string(frame_.id) + "_";
        const std::string byName = "TKFRAME_" + frame_.name + "_";
        const bool idForm = kernelVariableType(byId + "RELATIVE") != 0;
        const bool nameForm = kernelVariableType(byName + "RELATIVE") != 0;
        // Two forms are refused even when their contents agree; neither spelling takes precedence.
        if (idForm && nameForm) {
            return fail("SPICE(COMPETINGFRAMESPEC)", "both " + byId + "RELATIVE and " + byName +
                                                         "RELATIVE are present in the kernel pool");
        }
        if (!idForm && !nameForm) {
            return fail("SPICE(FRAMEDATANOTFOUND)",
                        "neither " + byId + "RELATIVE nor " + byName + "RELATIVE is in the kernel pool");
        }
        // The remaining variables are read with this one prefix, so a definition cannot mix the
        // two spellings.
        prefix_ = idForm ? byId : byName;
        return true;
    }

    bool parent(int &parentId)
    {
        std::string relative;
        if (!kernelString(prefix_ + "RELATIVE", relative)) {
            return fail("SPICE(BADFRAMESPEC)", prefix_ + "RELATIVE must be a frame name");
        }
        FrameInfo parentFrame;
        if (!frameByName(relative, parentFrame)) {
            // When the lookup has already signalled an error, that one stands and no second is
            // signalled over it.
            return failed_c() ? false
                              : fail("SPICE(UNKNOWNFRAME)", "its parent frame '" + relative + "' is not known");
        }
        parentId = parentFrame.id;
        return true;
    }

    // M: TK frame coordinates -> parent coordinates.
    bool offset(Matrix3 &toParent)
    {
        std::string spec;
        if (!kernelString(prefix_ + "SPEC", spec)) {
            return fail("SPICE(FRAMEDATANOTFOUND)", prefix_ + "SPEC is not in the kernel pool");
        }
        spec = upperTrimmed(spec);
        if (spec == "MATRIX") {
            return matrixOffset(toParent);
        }
        if (spec == "ANGLES") {
            return anglesOffset(toParent);
        }
        if (spec == "QUATERNION") {
            return quaternionOffset(toParent);
        }
        return fail("SPICE(UNKNOWNFRAMESPEC)", prefix_ + "SPEC is '" + spec +
                                                   "'; it must be 'MATRIX', 'ANGLES' or 'QUATERNION'");
    }

private:
    bool numbers(const char *item, std::size_t count, std::vector<double> &values)
    {
        // The count must match exactly: a longer list is refused like a shorter one, and after
        // success the callers can index up to count - 1.
        if (!kernelDoubles(prefix_ + item, values) || values.size() != count) {
            return fail("SPICE(BADFRAMESPEC)",
                        prefix_ + item + " must hold " + std::to_string(count) + " numbers");
        }
        return true;
    }

    bool matrixOffset(Matrix3 &toParent)
    {
        std::vector<double> values;
        if (!numbers("MATRIX", 9, values)) {
            return false;
        }
        for (int column = 0; column < 3; ++column) {
            for (int row = 0; row < 3; ++row) {
                // The numbers run down the columns: values[3], the fourth one, goes to row 0 of
                // column 1.
                toParent.m[row][column] = values[3 * column + row];
            }
        }
        if (!isRotation(toParent)) {
            return fail("SPICE(NOTAROTATION)", prefix_ + "MATRIX is not a rotation matrix");
        }
        return true;
    }

    bool anglesOffset(Matrix3 &toParent)
    {
        std::vector<double> angles, axes;
        std::string unitName;
        if (!numbers("ANGLES", 3, angles) || !numbers("AXES", 3, axes)) {
            return false;
        }
        if (!kernelString(prefix_ + "UNITS", unitName)) {
            return fail("SPICE(FRAMEDATANOTFOUND)", prefix_ + "UNITS is not in the kernel pool");
        }
        const double unit = radiansPerUnit(upperTrimmed(unitName));
        if (unit == 0) {
            return fail("SPICE(BADFRAMESPEC)", prefix_ + "UNITS '" + unitName + "' is not an angle unit");
        }
        toParent = identityMatrix();
        for (int k = 0; k < 3; ++k) {
            // Axis numbers arrive as doubles and are compared before the cast below, which would
            // turn 1.5 into axis 1.
            if (axes[k] != 1 && axes[k] != 2 && axes[k] != 3) {
                return fail("SPICE(BADAXISNUMBERS)", prefix_ + "AXES must hold axis numbers 1, 2 or 3");
            }
            // Each factor is appended on the right, which builds [a1]_x1 [a2]_x2 [a3]_x3.
            // Rotations about different axes do not commute, so the order of the loop matters.
            toParent = multiply(toParent, frameRotation(angles[k] * unit, static_cast<int>(axes[k])));
        }
        return true;
    }

    bool quaternionOffset(Matrix3 &toParent)
    {
        std::vector<double> q;
        if (!numbers("Q", 4, q)) {
            return false;
        }
        // Four zeros describe no rotation.
        if (q[0] == 0 && q[1] == 0 && q[2] == 0 && q[3] == 0) {
            return fail("SPICE(ZEROQUATERNION)", prefix_ + "Q is the zero quaternion");
        }
        toParent = quaternionToMatrix(q.data());
        return true;
    }

    static bool isRotation(const Matrix3 &matrix)
    {
        // The elements are the dot products of the columns: squared lengths on the diagonal, and
        // zeros elsewhere when the columns are perpendicular.
        const Matrix3 product = multiply(transpose(matrix), matrix);
        const Matrix3 unit = identityMatrix();
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                if (std::fabs(product.m[i][j] - unit.m[i][j]) > kOrthonormalTolerance) {
                    return false;
                }
            }
        }
        const auto &m = matrix.m;
        const double determinant = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                                   m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                                   m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
        // A reflection such as diag(1, 1, -1) passes the product test but has determinant -1. The
        // sign is enough, since the test above leaves only values near 1 or -1. A NaN element,
        // which slips through the comparisons above, makes the determinant NaN and is refused
        // here.
        return determinant > 0;
    }

    // Answers false in every case, so a caller can signal the error and leave in one return
    // statement.
    bool fail(const char *shortMessage, const std::string &reason)
    {
        signalError(shortMessage, "The fixed-offset frame " + frame_.name + " (ID " + std::to_string(frame_.id) +
                                      ") is not usable: " + reason + ".");
        return false;
    }

    const FrameInfo &frame_;
    std::string prefix_;
};

} // namespace

bool tkFrameLink(const FrameInfo &frame, FrameLink &link)
{
    TkDefinition definition(frame);
    Matrix3 toParent{};
    // The order matters: the prefix comes first, and the first failure stops the chain. When only
    // the offset fails, link.parent has already been written.
    if (!definition.choosePrefix() || !definition.parent(link.parent) || !definition.offset(toParent)) {
        return false;
    }
    // M leads from the frame to its parent and the link goes the other way; the inverse of a
    // rotation is its transpose.
    link.rotation = transpose(toParent);
    // The offset is constant in time, so its rate is zero.
    link.rate = Matrix3{};
    return true;
}

} // namespace spice
