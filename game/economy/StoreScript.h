#pragma once

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"

namespace engine {
class UILabel;
class UISprite;
}  // namespace engine

namespace taxi {

// The coin shop ("StoreScene"): six coin packs bought through the purchase service, and a
// small item cart that spends the shop's own coin balance. It sits on "UI Root"; buttons call
// its handlers by name.
class StoreScript : public engine::Behaviour {
  TAXI_COMPONENT(StoreScript)

 public:
  static constexpr int StoreSetLength = 4;
  static constexpr int kPackCount = 6;
  static constexpr float Initial_y = 110;     // UI units, height of the first cart row
  static constexpr float Difference_y = 115;  // UI units between rows
  static constexpr const char* kRowTemplate = "StorePrefab/SetOfStore";
  static constexpr const char* kRowParentPath = "StoreBg/Scroll View/StoreSetParent";
  static constexpr const char* kBalancePath = "Panel_StoreScreen/Window/TotalCoinStatusPrice";
  static constexpr const char* kGarageScene = "Scene_Garage";
  static constexpr const char* kEmptyCartText = "Add item to your\ncart first.";
  static constexpr const char* kBoughtText = "Items Bought\nsuccessfully.";
  static constexpr const char* kMoneyPath = "Panel_CoinsPackageScreen/Money";
  // The message after a coin pack arrives, before "+N $".
  static constexpr const char* kPackBoughtText = "Purchase complete!\n";
  struct CartItem {
    const char* title;
    const char* description;  // two lines
    const char* sprite;       // in the UI atlas
  };
  static const std::vector<CartItem> kCartItems;
  static const std::vector<std::string> kPackAmounts;
  static const std::vector<std::string> kPackTitles;

  engine::GameObject* Panel_StoreScreen = nullptr;
  engine::GameObject* Panel_PromtScreen = nullptr;
  engine::GameObject* Panel_CoinsPackageScreen = nullptr;
  engine::GameObject* Panel_TransactionPromptScreen = nullptr;
  engine::GameObject* Panel_TransactionFailedScreen = nullptr;
  engine::GameObject* StoreSetParent = nullptr;
  engine::GameObject* UIRootObject = nullptr;
  engine::UILabel* Transactiontext = nullptr;

  int TotalCoinStatusValue = 0;  // shop coins, shown; stored by a cart purchase

  // Item cart, per row.
  std::vector<std::string> TitleTextArray;
  std::vector<std::string> DescriptionTextArray;
  std::vector<std::string> SpriteNameArray;
  std::vector<int> CoinsTextPriceArray;  // unit price in shop coins
  std::vector<int> TotalPriceArray;      // quantity
  std::vector<int> CoinsTextTotalArray;  // unit price x quantity

  // Coin packs.
  std::vector<std::string> CoinsAmountArray;
  std::vector<std::string> CoinsPriceArray;
  std::vector<std::string> PackageTextArray;
  std::vector<bool> DontShowBestDealOfferArray;

  void OnBuy_ButtonClick(int pack);  // pack 1 ... 6
  void BuyCoinsButtonClick();
  void OnCoinsCloseButtonClick();
  void OnBackbuttonClick();
  void OnOkbuttonClick();
  void OnFailedOkbuttonClick();
  void OnYesbuttonClick();
  void OnNobuttonClick();
  void PlusButtonClick(engine::GameObject* button);
  void NegativeButtonClick(engine::GameObject* button);
  void BuyButtonClick(engine::GameObject* button);

  // The pack's price label text ("$ 0.99"), for tests and the screen.
  std::string PackPriceText(int pack) const;

  void Reflect(engine::Reflector& r) override;
  void Start() override;
  void Update() override;

 private:
  void InitArray();
  void RealCoinsSetInit();
  void BuildRows();
  void FindDataValues();
  void SetDataValues();
  void SetRowValues(int row);
  void ShowBalance();
  void ShowMoney();
  void LoadStoredPrices();
  void HideBestDeals();
  void FailedScreenEnable();
  void EmptyCart();
  bool LeavingAllowed() const;
  // The row named by the button ("Plus_2" -> 2); -1, logged, when it names none.
  int RowOf(engine::GameObject* button) const;

  struct RowObjects {
    engine::UILabel* title = nullptr;
    engine::UILabel* description = nullptr;
    engine::UILabel* quantity = nullptr;
    engine::UILabel* line = nullptr;
    engine::UISprite* picture = nullptr;
  };
  struct PackObjects {
    engine::UILabel* amount = nullptr;
    engine::UILabel* price = nullptr;
    engine::UILabel* title = nullptr;
    engine::GameObject* badge = nullptr;
    engine::UILabel* badgeText = nullptr;
  };
  std::vector<RowObjects> rows_;
  std::vector<PackObjects> packs_;
  engine::UILabel* balance_ = nullptr;
  engine::UILabel* money_ = nullptr;  // the player's money on the pack screen
  int shownMoney_ = 0;
};

}  // namespace taxi
