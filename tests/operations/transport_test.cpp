// The compression level and the encryption switch of the settings on every root kind. The provider
// passes both as the user set them (-z level, -x): compression works on every root; Debian's client
// takes -x for a local root, where nothing travels, and refuses it for a client/server root without
// GSSAPI or Kerberos (:ext: and :pserver: here). The provider never drops an encryption the user asked
// for: such a run fails, and the client's words reach the IDE.
#include "operations_fixture.h"

namespace corvanetest {
namespace {

class TransportFixture : public OperationsTest {
  protected:
    // Makes the project, then starts a context that reads `keys` from the settings file.
    SCCRTN CheckOutWith(const std::string& keys) {
        MakeProject({{"a.txt", "one\n"}});
        Close();
        WriteFile(libraryDir_ + "config.ini", ReadFile(libraryDir_ + "config.ini") + keys);
        Initialize();
        Bind();
        return Checkout({Path("a.txt")});
    }
    bool Told(const std::string& words) const {
        for (const std::string& text : textOut_.texts)
            if (text.find(words) != std::string::npos) return true;
        return false;
    }
};

class TransportTest : public OnEveryRoot<TransportFixture> {};

TEST_P(TransportTest, ACompressionLevelWorksOnEveryRoot) {
    EXPECT_EQ(SCC_OK, CheckOutWith("Compressionlevel=3\n")) << ::testing::PrintToString(textOut_.texts);
    EXPECT_EQ(3, Context().compressionLevel);
    EXPECT_FALSE(IsReadOnly(Path("a.txt")));
}

TEST_P(TransportTest, EncryptionIsTakenLocallyAndRefusedByTheClientOverClientServerRoots) {
    const SCCRTN result = CheckOutWith("Compressionlevel=1\nIsEncryptCommun=1\n");
    EXPECT_TRUE(Context().encryptCommunication);
    if (Kind() == RootKind::Local) {
        EXPECT_EQ(SCC_OK, result) << ::testing::PrintToString(textOut_.texts);
        EXPECT_FALSE(IsReadOnly(Path("a.txt")));
    } else {
        EXPECT_NE(SCC_OK, result);
        EXPECT_TRUE(Told("Encryption is only supported when using GSSAPI or Kerberos"))
            << ::testing::PrintToString(textOut_.texts);
        EXPECT_TRUE(IsReadOnly(Path("a.txt"))) << "not checked out";
    }
}

INSTANTIATE_TEST_SUITE_P(Roots, TransportTest, EveryRoot(), RootParamName);

} // namespace
} // namespace corvanetest
